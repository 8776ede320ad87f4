// The train's shadow: with shadows on, the ground by the train turns darker than the same view
// without them, while the ground far from the train stays as it was; `render_shadows = off`
// draws none.
#include <cmath>

#include "platform/settings.h"
#include "render/render_support.h"

class ShadowTest : public ScreenshotTest {
 protected:
  // Pixels of a band of rows that are darker in `a` than in `b`.
  static int darker(const Picture& a, const Picture& b, int fromY, int toY) {
    int n = 0;
    for (int y = fromY; y < toY; y += 2)
      for (int x = 0; x < a.w; x += 2) n += luminance(a.at(float(x), float(y))) + 12 < luminance(b.at(float(x), float(y)));
    return n;
  }
};

TEST_F(ShadowTest, TheTrainCastsAShadowOnTheGroundThatTheSettingSwitchesOff) {
  startGame();
  ok("load Level16");
  ok("frames 30");
  Picture low, high, off;
  Settings::set("render_shadows", "low");
  if (!shoot(low)) GTEST_SKIP() << "no GL on this machine";
  Settings::set("render_shadows", "high");
  ASSERT_TRUE(shoot(high));
  Settings::set("render_shadows", "off");
  ASSERT_TRUE(shoot(off));
  Settings::set("render_shadows", "low");
  // The train stands in the lower half of the chase view; the far ground lies just below the
  // horizon, out of the shadow's reach.
  int h = low.h;
  EXPECT_GT(darker(low, off, 0, h / 2), 200) << "no shadow by the train";
  EXPECT_GT(darker(high, off, 0, h / 2), 200) << "no shadow at high quality";
  EXPECT_LT(darker(low, off, h * 3 / 5, h * 7 / 10), 20) << "the far ground changed";
  EXPECT_EQ(darker(off, low, 0, h), 0) << "shadows only ever darken";
}
