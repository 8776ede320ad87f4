// The fade runs at constant speed on real time, like the pop-in.
#include "frontend/FadeEffectHandler.h"

#include "platform/object.h"
#include "platform/tween.h"
#include "platform/ui.h"

// Restarts the fade whenever the object is enabled: a running tween is cancelled first, since it
// would otherwise go on writing the same opacity, then the image jumps to its start value and a
// new tween feeds OnUpdateProcess.
void FadeEffectHandler::OnEnable() {
  if (Tween::isTweening(gameObject())) Tween::cancel(gameObject());
  SetToDefaultValue();
  RequestToFadeFrom(fadeTime, fadeDelay, fadeAmount);
}

void FadeEffectHandler::SetToDefaultValue() { OnUpdateProcess(startValue()); }

void FadeEffectHandler::RequestToFadeFrom(float time, float delay, float amount) {
  // FadeIn runs from 0 up to amount; fadeOut runs from 1, so it needs an amount below 1 to change
  // anything.
  Tween::value(gameObject(), startValue(), amount, time)
      .setDelay(delay)
      .setEase(Ease::Linear)
      .setIgnoreTimeScale(true)
      .setOnUpdate(gameObject(), "OnUpdateProcess");
}

void FadeEffectHandler::OnUpdateProcess(float value) {
  // Only alpha is written, so the image keeps its tint.
  if (auto* image = gameObject()->getComponent<Image>()) image->color.a = value;
}

void FadeEffectHandler::describe(Describe<FadeEffectHandler>& d) {
  d.field("_fademode", &FadeEffectHandler::_fademode, FADETYPE::FadeIn)
      .field("fadeAmount", &FadeEffectHandler::fadeAmount, 1.f)
      .field("fadeTime", &FadeEffectHandler::fadeTime, 0.5f)
      .field("fadeDelay", &FadeEffectHandler::fadeDelay, 0.f)
      .op("SetToDefaultValue", &FadeEffectHandler::SetToDefaultValue)
      .op("OnUpdateProcess", &FadeEffectHandler::OnUpdateProcess);
}
