// A camera that keeps looking at the train's chase anchor.
#pragma once
#include "platform/registry.h"

class SpecialEffectCamera : public Behaviour {
 public:
  GameObject* CamPos = nullptr;
  void Start() override;
  void LateUpdate() override;
  static void describe(Describe<SpecialEffectCamera>& d);
};
