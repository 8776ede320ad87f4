// A turned widget is drawn turned: the loading screen's spinner moves between two frames.
#include <cstdlib>

#include "core/GameEnums1.h"
#include "render/render_support.h"

class UITurnTest : public ScreenshotTest {};

TEST_F(UITurnTest, TheLoadingSpinnerTurnsBetweenTwoScreenshots) {
  startGame("StartScene");
  GameEnums1::sSceneToBeLoaded = "Menu";
  ok("load Loading");
  ok("seconds 0.1");
  Picture a, b;
  if (!shoot(a, "a")) GTEST_SKIP() << "no GL on this machine";
  ok("seconds 0.2");
  ASSERT_TRUE(shoot(b, "b"));
  ASSERT_EQ(cmd("scene"), "ok Loading");
  ASSERT_EQ(a.w, b.w);
  // The spinner's square about the middle of the screen.
  int changed = 0;
  float cx = float(a.w) / 2, cy = float(a.h) / 2;
  for (float y = cy - 40; y < cy + 80; y += 2)
    for (float x = cx - 60; x < cx + 60; x += 2) {
      const uint8_t *p = a.at(x, y), *q = b.at(x, y);
      if (std::abs(int(p[0]) - int(q[0])) + std::abs(int(p[1]) - int(q[1])) + std::abs(int(p[2]) - int(q[2])) > 30) ++changed;
    }
  EXPECT_GT(changed, 20);
}
