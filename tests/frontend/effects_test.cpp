// Pop-in and fade of panels as they are shown.
#include "frontend/FadeEffectHandler.h"
#include "frontend/ScaleEffectHandler.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "support/game_fixture.h"

namespace {
// Each engine frame here is 0.05 s, so a test can count an effect's times in frames: 0.5 s is 10.
class EffectsTest : public GameTest {
 protected:
  void SetUp() override { startGame("ModeSelection"); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) Engine::frame(0.05f);
  }
  // A hidden panel with a pop-in, shown by the test.
  ScaleEffectHandler* panel(float time, float delay) {
    GameObject* o = World::createObject("Panel");
    // The effect starts when the panel is shown, so the object stays hidden until its times are
    // set.
    o->setActive(false);
    auto* s = o->addComponent<ScaleEffectHandler>();
    s->scaleTime = time;
    s->scaleDelay = delay;
    return s;
  }
};

TEST_F(EffectsTest, PopInWaitsOutItsDelayAtSizeZeroThenGrows) {
  auto* s = panel(0.5f, 0.5f);
  s->gameObject()->setActive(true);
  EXPECT_EQ(s->transform().localScale(), Vec3(0));
  // Nine frames make 0.45 s, just inside the 0.5 s delay. Three more reach 0.6 s, early in the
  // growth, and the last ten go past its end at 1 s.
  frames(9);
  EXPECT_EQ(s->transform().localScale(), Vec3(0)) << "invisible through the delay";
  frames(3);
  float early = s->transform().localScale().x;
  EXPECT_GT(early, 0.f);
  EXPECT_LT(early, 1.f);
  frames(10);
  EXPECT_EQ(s->transform().localScale(), Vec3(1));
}

TEST_F(EffectsTest, PanelShownAgainDuringItsPopInRestartsFromNothing) {
  auto* s = panel(0.5f, 0.f);
  GameObject* o = s->gameObject();
  o->setActive(true);
  frames(4);
  ASSERT_GT(o->transform.localScale().x, 0.5f);
  o->setActive(false);
  o->setActive(true);
  EXPECT_EQ(o->transform.localScale(), Vec3(0));
  frames(20);
  EXPECT_EQ(o->transform.localScale(), Vec3(1));
  // A tween left from the first showing would go on writing the scale beside the new one.
  EXPECT_FALSE(Tween::isTweening(o));
}

TEST_F(EffectsTest, AnimatorStaysOffUntilThePopInEnds) {
  auto* s = panel(0.3f, 0.2f);
  auto* anim = s->gameObject()->addComponent<UIAnimator>();
  s->myAnimator = anim;
  s->gameObject()->setActive(true);
  EXPECT_FALSE(anim->enabled());
  // Delay and growth take 0.2 + 0.3 = 0.5 s, which falls between the checks at 0.45 s and 0.55 s.
  frames(9);
  EXPECT_FALSE(anim->enabled());
  frames(2);
  EXPECT_TRUE(anim->enabled());
}

TEST_F(EffectsTest, PopInRunsWhileTheGameIsFrozen) {
  auto* s = panel(0.3f, 0.f);
  Time::timeScale = 0;
  s->gameObject()->setActive(true);
  frames(8);
  EXPECT_EQ(s->transform().localScale(), Vec3(1));
  // The time scale is shared by the whole process, so later tests would inherit the freeze.
  Time::timeScale = 1;
}

struct FadeCase {
  FADETYPE mode;
  float amount, start;
};

TEST_F(EffectsTest, FadeMovesTheImageAlphaAtConstantSpeedKeepingItsColour) {
  for (FadeCase c : {FadeCase{FADETYPE::FadeIn, 1.f, 0.f}, FadeCase{FADETYPE::fadeOut, 0.f, 1.f}}) {
    GameObject* o = World::createObject("Picture");
    o->setActive(false);
    auto* img = o->addComponent<Image>();
    // An alpha of 0.5 is the start of neither fade, so the check after showing proves that the
    // effect sets its own.
    img->color = Color(0.2f, 0.4f, 0.6f, 0.5f);
    auto* f = o->addComponent<FadeEffectHandler>();
    f->_fademode = c.mode;
    f->fadeAmount = c.amount;
    f->fadeTime = 1.f;
    f->fadeDelay = 0.f;
    o->setActive(true);
    EXPECT_EQ(img->color.a, c.start);
    std::vector<float> seen;
    for (int i = 0; i < 10; ++i) {
      frames(2);
      seen.push_back(img->color.a);
    }
    // Two frames are 0.1 s of a 1 s fade, so each sample lies 0.1 from the one before, up or down.
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_NEAR(std::fabs(seen[i] - seen[i - 1]), 0.1f, 1e-3f);
    EXPECT_EQ(seen.back(), c.amount);
    EXPECT_EQ(img->color.r, 0.2f);
    EXPECT_EQ(img->color.b, 0.6f);
  }
}
}  // namespace
