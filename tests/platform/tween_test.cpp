// Tweens: delay, duration and easing, scaled and real time, callbacks by function and by
// operation name, cancelling, and tweens whose object dies.
#include "platform/tween.h"

#include "frontend/ScaleEffectHandler.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "platform/time.h"
#include "support/game_fixture.h"

namespace {
class TweenTest : public GameTest {
 protected:
  void SetUp() override {
    startGame("ModeSelection");
    obj = World::createObject("Tweened");
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) Engine::frame(dt);
  }
  const float dt = 0.05f;
  GameObject* obj = nullptr;
};

TEST_F(TweenTest, ScaleWaitsAtItsStartThroughTheDelayThenEasesOutToTheTarget) {
  int completed = 0;
  Tween::scale(obj, Vec3(2), 1.f).setFrom(Vec3(0)).setDelay(0.5f).setOnComplete([&] { ++completed; });
  EXPECT_EQ(obj->transform.localScale(), Vec3(0)) << "the start value applies at once";
  frames(9);
  EXPECT_EQ(obj->transform.localScale(), Vec3(0));
  frames(11);  // 0.5 s into the run
  EXPECT_NEAR(obj->transform.localScale().x, 2.f * easeValue(Ease::OutExpo, 0.5f), 1e-4f);
  EXPECT_GT(obj->transform.localScale().x, 1.9f) << "ease-out exponential is nearly there halfway";
  frames(10);
  EXPECT_EQ(obj->transform.localScale(), Vec3(2));
  EXPECT_EQ(completed, 1);
  frames(5);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(Tween::isTweening(obj));
}

TEST_F(TweenTest, ValueStepsAtConstantSpeedAndEndsExactlyOnTarget) {
  std::vector<float> seen;
  Tween::value(obj, 1.f, 0.f, 0.5f).setEase(Ease::Linear).setOnUpdate([&](float v) { seen.push_back(v); });
  frames(12);
  ASSERT_EQ(seen.size(), 10u);
  for (size_t i = 0; i + 1 < seen.size(); ++i) EXPECT_NEAR(seen[i] - seen[i + 1], 0.1f, 1e-4f);
  EXPECT_EQ(seen.back(), 0.f);
}

TEST_F(TweenTest, TimeScaleZeroHoldsScaledTweensButNotRealTimeOnes) {
  GameObject* other = World::createObject("RealTime");
  Tween::scale(obj, Vec3(1), 0.2f).setFrom(Vec3(0)).setEase(Ease::Linear);
  Tween::scale(other, Vec3(1), 0.2f).setFrom(Vec3(0)).setEase(Ease::Linear).setIgnoreTimeScale(true);
  Time::timeScale = 0;
  frames(6);
  EXPECT_EQ(obj->transform.localScale(), Vec3(0));
  EXPECT_EQ(other->transform.localScale(), Vec3(1));
  Time::timeScale = 1;
}

TEST_F(TweenTest, CancelRemovesEveryTweenOfTheObjectWithoutCallbacks) {
  int calls = 0;
  int others = Tween::count();
  Tween::scale(obj, Vec3(3), 0.2f).setOnComplete([&] { ++calls; });
  Tween::value(obj, 0, 1, 0.2f).setOnUpdate([&](float) { ++calls; });
  EXPECT_EQ(Tween::count(), others + 2);
  Tween::cancel(obj);
  EXPECT_FALSE(Tween::isTweening(obj));
  frames(10);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(obj->transform.localScale(), Vec3(1));
}

TEST_F(TweenTest, CallbacksByOperationNameReachTheComponentThatDescribesThem) {
  auto* pop = obj->addComponent<ScaleEffectHandler>();
  auto* anim = obj->addComponent<UIAnimator>();
  pop->myAnimator = anim;
  anim->setEnabled(false);
  Tween::scale(obj, Vec3(1), 0.1f).setOnComplete(obj, "tweenComplete");
  frames(5);
  EXPECT_TRUE(anim->enabled());
}

TEST_F(TweenTest, AnObjectThatDiesTakesItsTweensWithIt) {
  GameObject* target = World::createObject("Target");
  target->addComponent<ScaleEffectHandler>();
  GameObject* other = World::createObject("Other");
  int others = Tween::count();
  Tween::scale(obj, Vec3(2), 1.f);
  Tween::value(other, 0, 1, 1.f).setOnUpdate(target, "tweenComplete");
  World::destroy(obj);
  World::destroy(target);
  frames(2);
  EXPECT_LE(Tween::count(), others);
  EXPECT_FALSE(Tween::isTweening(other)) << "a tween calling back into a dead object goes too";
  ok("load Menu");
  frames(30);
}
}  // namespace
