// A decorative wheel that turns about its own x axis.
#pragma once
#include "platform/registry.h"

class wheelrotate : public Behaviour {
 public:
  void Update() override;
  static void describe(Describe<wheelrotate>&) {}
};
