// The driving camera: behind and above the followed point, turned with its heading, so that on
// every bend it looks along the road at the rig.
#pragma once
#include "platform/registry.h"

class FollowCamera : public Behaviour {
 public:
  GameObject* player = nullptr;
  float height = 5;      // metres above the followed point
  float distance = 10;   // metres behind it
  float lookHeight = 1.5f;
  float smoothing = 4;   // how quickly the camera swings round behind (per second)

  void LateUpdate() override;
  static void describe(Describe<FollowCamera>& d);

 private:
  GameObject* following_ = nullptr;
  Vec3 heading_{0, 0, 1};
};
