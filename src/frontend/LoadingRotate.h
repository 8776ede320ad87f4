// The loading screen's spinner: clockwise, 100 degrees a second.
#pragma once
#include "platform/registry.h"

class LoadingRotate : public Behaviour {
 public:
  void Update() override;
  static void describe(Describe<LoadingRotate>& d) {}
};
