// The ball of a puzzle level: it waits on the start tile, runs along the tiles of a completed
// path, picks up the stars it passes and finishes the level on the goal.
#pragma once
#include <vector>

#include "platform/registry.h"

class Ball : public Behaviour {
 public:
  bool move = false;
  std::vector<GameObject*> waypoints;
  int targetWaypointNum = 0;
  GameObject* targetWaypoint = nullptr;
  float movSpeed = 4;
  float timer = 0;

  void AddWaypoint(GameObject* tile);
  void ClearWaypoints();
  void RotateTowards(const Vec3& target);

  void Awake() override;
  void Update() override;
  void OnTriggerEnter2D(Collider2D* other) override;
  static void describe(Describe<Ball>& d);

 private:
  bool finished_ = false;
};
