// The graphics settings act on the next frame: a shorter draw distance draws less of a driving
// level and fogs the far view towards the sky, and the antialiasing setting remakes the offscreen
// frame with its samples.
#include <cstdlib>

#include "platform/frame_stats.h"
#include "platform/settings.h"
#include "platform/window.h"
#include "render/render_support.h"

namespace {
class GraphicsQualityTest : public GameTest {
 protected:
  void TearDown() override {
    Settings::set("render_draw_distance", "1.0");
    Settings::set("render_msaa_software", "0");
    GameTest::TearDown();
  }
  // Draws a frame; its triangles, or -1 without GL.
  int64_t draw(Picture& pic) {
    std::string png = dataDir_ + "/view.png";
    std::string r = cmd("screenshot " + png);
    if (r.find("no OpenGL") != std::string::npos) return -1;
    EXPECT_EQ(r, "ok");
    EXPECT_TRUE(pic.load(png));
    return FrameStats::summary(1).triangles;
  }
};

TEST_F(GraphicsQualityTest, AShorterDrawDistanceDrawsLessAndTheAntialiasingFollowsItsSetting) {
  startGame();
  ok("load Level16");
  ok("frames 30");
  Picture full, near;
  int64_t all = draw(full);
  if (all < 0) GTEST_SKIP() << "no GL on this machine";
  Settings::set("render_draw_distance", "0.3");
  int64_t less = draw(near);
  EXPECT_LT(less, all * 9 / 10) << "what lies beyond the reach is culled";
  // About the horizon the far ground fades into the sky's colour instead of ending.
  int differ = 0;
  for (int y = full.h * 68 / 100; y < full.h * 74 / 100; y += 4)
    for (int x = 0; x < full.w; x += 4)
      differ += std::abs(luminance(full.at(float(x), float(y))) - luminance(near.at(float(x), float(y)))) > 8;
  EXPECT_GT(differ, 200) << "the far view changed";

  Settings::set("render_draw_distance", "1.0");
  Settings::set("render_msaa_software", "4");
  ASSERT_GE(draw(full), 0);
  EXPECT_GT(Window::samples(), 0) << "the offscreen frame is remade with samples";
  Settings::set("render_msaa_software", "0");
  ASSERT_GE(draw(full), 0);
  EXPECT_EQ(Window::samples(), 0);
}
}  // namespace
