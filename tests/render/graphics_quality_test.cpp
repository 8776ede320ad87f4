// The graphics settings act on the next frame: a shorter draw distance draws less of a driving
// level and fogs the far view towards the sky, and the antialiasing setting remakes the offscreen
// frame with its samples; the render scale draws the world at a share of the resolution under a
// UI that stays sharp.
#include <cstdlib>
#include <cstring>

#include "platform/frame_stats.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "platform/settings.h"
#include "platform/window.h"
#include "render/render_support.h"

namespace {
class GraphicsQualityTest : public GameTest {
 protected:
  void TearDown() override {
    Settings::set("render_draw_distance", "1.0");
    Settings::set("render_msaa_software", "0");
    Settings::set("render_scale", "auto");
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

TEST_F(GraphicsQualityTest, TheRenderScaleDrawsTheWorldAtItsShareUnderAFullResolutionUi) {
  useRenderFixtures();
  startGame("RenderWorld");
  // An opaque panel with a caption, anchored at the bottom left: 300 x 80 pixels at (40, 40).
  GameObject* canvas = World::createObject("ScaleCanvas");
  canvas->addComponent<Canvas>();
  GameObject* panel = World::createObject("Panel", canvas);
  auto* r = panel->addComponent<UIRect>();
  r->anchorMin = r->anchorMax = r->pivot = Vec2(0, 0);
  r->anchoredPosition = Vec2(40, 40);
  r->sizeDelta = Vec2(300, 80);
  panel->addComponent<Image>()->color = Color(0.1f, 0.12f, 0.2f, 1);
  GameObject* caption = World::createObject("Caption", panel);
  auto* cr = caption->addComponent<UIRect>();
  cr->anchorMin = Vec2(0);
  cr->anchorMax = Vec2(1);
  cr->sizeDelta = Vec2(0);
  caption->addComponent<Text>()->text = "Sharp text 123";
  ok("frames 1");
  Picture full, half;
  if (draw(full) < 0) GTEST_SKIP() << "no GL on this machine";
  EXPECT_EQ(Window::sceneScale(), 1.f) << "pictures without a window keep the full resolution by default";
  Settings::set("render_scale", "0.5");
  ASSERT_GE(draw(half), 0);
  EXPECT_EQ(Window::sceneScale(), 0.5f);
  ASSERT_EQ(half.w, full.w) << "the frame keeps the window's size";

  int uiDiffer = 0, edges = 0;
  for (int y = 44; y < 116; ++y)
    for (int x = 44; x < 336; ++x) {
      uiDiffer += std::memcmp(full.at(float(x), float(y)), half.at(float(x), float(y)), 3) != 0;
      edges += std::abs(luminance(full.at(float(x), float(y))) - luminance(full.at(float(x + 1), float(y)))) > 60;
    }
  EXPECT_GT(edges, 50) << "the caption has sharp edges to compare";
  EXPECT_EQ(uiDiffer, 0) << "the UI is drawn at full resolution over the scaled world";

  // The world is the same picture, only softer: alike on average, different in detail.
  double meanDiff = 0;
  int worldDiffer = 0, n = 0;
  for (int y = 200; y < full.h; y += 3)
    for (int x = 0; x < full.w; x += 3, ++n) {
      float d = std::abs(luminance(full.at(float(x), float(y))) - luminance(half.at(float(x), float(y))));
      meanDiff += d;
      worldDiffer += d > 0;
    }
  EXPECT_LT(meanDiff / n, 6) << "the world shows the same scene";
  EXPECT_GT(worldDiffer, n / 50) << "the world was drawn at the lower resolution";
}
}  // namespace
