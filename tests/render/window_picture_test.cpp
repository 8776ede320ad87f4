// The window shows the picture a screenshot of the same moment draws offscreen: a frame of the UI
// alone copied in, and a scaled 3D view stretched into it under the UI. The window has no depth
// buffer, so a software rasteriser draws these copies on its own fast path; a wrong colour
// layout or a mixed-up input there changes the whole picture, rounding only a little.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/console.h"
#include "platform/window.h"
#include "render_support.h"
#include "support/game_fixture.h"

TEST(WindowPictureTest, TheWindowShowsWhatAScreenshotOfTheSameFrameShows) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (the test suite runs under xvfb-run)";
  std::string dir = freshTempDir("window-picture");
  Window::close();  // a hidden one that an earlier test of this process drew screenshots in
  ASSERT_EQ(startInWindow(dir, "MainMenu", 1280, 720), "");  // the UI at its reference size
  Console c(1.f / 60.f);
  struct Case {
    const char* scene;
    int worst;    // per channel
    double mean;  // over all channels
  };
  // The UI alone is copied texel for texel; a stretched world is filtered, and the two paths
  // round their weights differently.
  for (Case k : {Case{"MainMenu", 0, 0}, Case{"TrainSelection", 6, 1.5}, Case{"Level1", 6, 1.5}}) {
    SCOPED_TRACE(k.scene);
    ASSERT_EQ(c.execute(std::string("load ") + k.scene), "ok");
    Window::pumpEvents();
    ASSERT_EQ(c.execute("frames 20"), "ok");
    std::string shot = dir + "/shot.png";
    ASSERT_EQ(c.execute("screenshot " + shot), "ok");
    std::vector<uint8_t> shown;
    int w = 0, h = 0;
    ASSERT_TRUE(Window::readShown(shown, w, h));
    Window::showFrame();
    Picture drawn;
    ASSERT_TRUE(drawn.load(shot));
    ASSERT_EQ(w, drawn.w);
    ASSERT_EQ(h, drawn.h);
    int worst = 0;
    double sum = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
      if (i % 4 == 3) continue;  // the window has no alpha
      int d = std::abs(int(shown[i]) - int(drawn.rgba[i]));
      worst = std::max(worst, d);
      sum += d;
    }
    EXPECT_LE(worst, k.worst);
    EXPECT_LE(sum / double(shown.size() / 4 * 3), k.mean);
  }
  App::shutdown();
  Window::close();
  std::filesystem::remove_all(dir);
}
