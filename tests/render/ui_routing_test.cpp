// Taps reach the widget on top: panels shield what lies beneath, pass-through images do not,
// clicks need the release over the pressed widget, levers follow the drag.
#include "platform/ads.h"
#include "platform/input.h"
#include "platform/ui_system.h"
#include "render/render_support.h"

class UiRoutingTest : public GameTest {
 protected:
  void SetUp() override {
    useRenderFixtures();
    startGame("UiRouting");
    ok("frames 1");
  }
  std::string field(const std::string& obj, const std::string& f) { return cmd("get " + obj + " " + f); }
};

TEST_F(UiRoutingTest, ACoveredButtonGetsNoTapAndPressSaysWhatCoversIt) {
  ok("tap 340 360");
  EXPECT_EQ(field("Under", "Toggle.isOn"), "ok false");
  EXPECT_EQ(cmd("press Under"), "error button 'Under' is covered by 'Canvas/Cover'");
  EXPECT_EQ(field("Under", "Toggle.isOn"), "ok false");
}

TEST_F(UiRoutingTest, TapsPassThroughImagesThatTakeNoTapsAndTextsOnTheButton) {
  ok("tap 840 360");  // the pass-through glass and the label lie over the toggle's centre
  EXPECT_EQ(field("Free", "Toggle.isOn"), "ok true");
  ok("press Free");
  EXPECT_EQ(field("Free", "Toggle.isOn"), "ok false");
}

TEST_F(UiRoutingTest, PressAndReleaseCallDownAndUpAndAClickNeedsTheReleaseOverTheButton) {
  Input::pointerDown(0, Vec2(640, 110));
  ok("frames 1");
  EXPECT_EQ(field("Held", "Toggle.isOn"), "ok true");
  EXPECT_TRUE(Input::pointerOverUI());
  Input::pointerMove(0, Vec2(640, 500));
  ok("frames 1");
  Input::pointerUp(0, Vec2(640, 500));
  ok("frames 1");
  EXPECT_EQ(field("Held", "Toggle.isOn"), "ok false");
  EXPECT_EQ(field("Clicked", "Toggle.isOn"), "ok false") << "released away from the button";
  ok("tap 640 610");
  EXPECT_EQ(field("Clicked", "Toggle.isOn"), "ok true");
}

TEST_F(UiRoutingTest, APressOnEmptyScreenIsNotOverTheUi) {
  Input::pointerDown(0, Vec2(640, 600));
  ok("frames 1");
  EXPECT_FALSE(Input::pointerOverUI());
  Input::pointerUp(0, Vec2(640, 600));
  ok("frames 1");
}

TEST_F(UiRoutingTest, TheLeverFollowsItsHandleWhereverItIsGrabbed) {
  ok("drag 1140 485 1140 215 0.3");  // handle grabbed 5 px below its centre, pushed to the top
  EXPECT_EQ(field("Lever", "Scrollbar.value"), "ok 1.0");
  ok("drag 1140 240 1140 360 0.2");  // grabbed at the handle's centre, brought to the middle
  float v = std::stof(field("Lever", "Scrollbar.value").substr(3));
  EXPECT_NEAR(v, 0.5f, 0.02f);
  ok("tap 1140 500");  // a tap on the track below jumps the handle there
  EXPECT_LT(std::stof(field("Lever", "Scrollbar.value").substr(3)), 0.1f);
}

TEST_F(UiRoutingTest, WhileABannerShowsCanvasesLieBelowItsStrip) {
  UILayout::update();
  float topBefore = 0;
  for (auto& e : UILayout::elements()) topBefore = std::max(topBefore, e.max.y);
  Ads::loadBanner(BannerPosition::Top);
  UILayout::update();
  float strip = UILayout::bannerHeight(float(Screen::width), float(Screen::height));
  float topAfter = 0;
  for (auto& e : UILayout::elements()) topAfter = std::max(topAfter, e.max.y);
  Ads::hideBanner();
  EXPECT_GT(strip, 0);
  EXPECT_LE(topAfter, float(Screen::height) - strip + 0.5f) << "no widget under the banner";
  EXPECT_GT(topBefore, topAfter);
}
