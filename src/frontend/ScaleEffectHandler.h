// Pop-in of a panel each time it is shown: it grows from nothing to its full size.
#pragma once
#include "platform/registry.h"
#include "platform/ui.h"

class ScaleEffectHandler : public Behaviour {
 public:
  UIAnimator* myAnimator = nullptr;
  float scaleTime = 0.35f;
  float scaleDelay = 0.f;
  Vec3 myVector{1, 1, 1};

  void OnEnable() override;
  void tweenComplete();
  static void describe(Describe<ScaleEffectHandler>& d);
};
