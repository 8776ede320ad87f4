// Fade of an image's opacity in or out each time its object is shown.
#pragma once
#include "platform/registry.h"

enum class FADETYPE { FadeIn = 0, fadeOut = 1 };

class FadeEffectHandler : public Behaviour {
 public:
  FADETYPE _fademode = FADETYPE::FadeIn;
  float fadeAmount = 1.f;
  float fadeTime = 0.5f;
  float fadeDelay = 0.f;

  void OnEnable() override;
  void SetToDefaultValue();
  void RequestToFadeFrom(float time, float delay, float amount);
  void OnUpdateProcess(float value);
  static void describe(Describe<FadeEffectHandler>& d);

 private:
  float startValue() const { return _fademode == FADETYPE::FadeIn ? 0.f : 1.f; }
};
