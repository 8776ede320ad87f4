// A lamp that blinks with a two-second period while its object is active.
#pragma once
#include "platform/registry.h"

class LightBlinks : public Behaviour {
 public:
  void Start() override;
  Task blink();
  static void describe(Describe<LightBlinks>& d);
};
