// A driven wheel's brake: its drag follows the driver's brake and the overspeed panic.
#pragma once
#include "platform/physics/physics3d.h"
#include "platform/registry.h"

class WheelManager : public Behaviour {
 public:
  float dragspeed = 0.15f;
  void Awake() override;
  void Update() override;
  static void describe(Describe<WheelManager>& d);
};
