// A waypoint path follower: moves its object along a line of world points at a steady speed,
// facing where it goes (traffic cars). Pauses nest: each pause() holds it until its resume().
#pragma once
#include <vector>

#include "platform/registry.h"

class PathFollower : public Behaviour {
 public:
  std::vector<Vec3> waypoints;  // world positions, in driving order
  float speed = 8;              // metres a second
  bool loop = true;             // from the last point back to the first
  int startIndex = 0;           // where the object starts
  float startDelay = 0;         // seconds it stands at its start before it sets off (scaled time)

  void pause() { ++holds_; }
  void resume() { holds_ = holds_ > 0 ? holds_ - 1 : 0; }
  bool isPaused() const { return holds_ > 0; }
  int target() const { return target_; }

  void Start() override;
  void FixedUpdate() override;
  static void describe(Describe<PathFollower>& d);

 private:
  void face(const Vec3& dir);
  int holds_ = 0;
  float waited_ = 0;
  int target_ = 0;
  bool done_ = false;
};
