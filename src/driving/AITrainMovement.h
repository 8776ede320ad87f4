// A waypoint train: once started by the player's train passing its start marker, it glides along
// its list of points at a constant speed, without physics, and rests on the last one.
#pragma once
#include <vector>

#include "platform/math.h"
#include "platform/registry.h"

class AITrainMovement : public Behaviour {
 public:
  bool _IsStart = false;
  std::vector<Vec3> _WayPoints;  // world points, in order
  float _Speed = 2;
  float _fWayPointRadius = 1;
  int waypointID = 0;
  GameObject* _transform = nullptr;  // the object that moves; its own object unless set

  void Start() override;
  void Update() override;
  static void describe(Describe<AITrainMovement>& d);
};
