// A loading icon that turns clockwise at 100 degrees a second.
#pragma once
#include "platform/registry.h"

class Rotation : public Behaviour {
 public:
  void Update() override;
  static void describe(Describe<Rotation>& d) {}
};
