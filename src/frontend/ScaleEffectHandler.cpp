// The pop-in runs on real time, so a panel shown while the game is frozen still appears.
#include "frontend/ScaleEffectHandler.h"

#include "platform/object.h"
#include "platform/tween.h"

// Restarts the pop-in whenever the panel is enabled, with its animator off until the tween ends
// and calls tweenComplete by name.
void ScaleEffectHandler::OnEnable() {
  if (myAnimator) myAnimator->setEnabled(false);
  if (Tween::isTweening(gameObject())) Tween::cancel(gameObject());
  // Full size comes first because the tween takes its target from localScale: a pop-in cancelled
  // at 0.4 would otherwise grow only to 0.4 next time.
  transform().setLocalScale(Vec3(1));
  Tween::scale(gameObject(), transform().localScale(), scaleTime)
      .setFrom(Vec3(0))
      .setDelay(scaleDelay)
      .setEase(Ease::OutExpo)
      .setIgnoreTimeScale(true)
      .setOnComplete(gameObject(), "tweenComplete");
}

void ScaleEffectHandler::tweenComplete() {
  if (myAnimator) myAnimator->setEnabled(true);
}

void ScaleEffectHandler::describe(Describe<ScaleEffectHandler>& d) {
  d.field("myAnimator", &ScaleEffectHandler::myAnimator)
      .field("scaleTime", &ScaleEffectHandler::scaleTime, 0.35f)
      .field("scaleDelay", &ScaleEffectHandler::scaleDelay, 0.f)
      .field("myVector", &ScaleEffectHandler::myVector)
      .op("tweenComplete", &ScaleEffectHandler::tweenComplete);
}
