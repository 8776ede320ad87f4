// The garage turntable: turns about the vertical axis at a steady speed.
#pragma once
#include "platform/registry.h"

class CenterBaseRotation : public Behaviour {
 public:
  float f_RotationSpeed = 10.f;
  void Update() override;
  static void describe(Describe<CenterBaseRotation>& d);
};
