// Every frame a window draws reaches the screen exactly once: one with a 3D view, which on a
// software rasteriser waits in the window until the next frame has set up its world, as well as
// one of the UI alone, which is swapped in at once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/app.h"
#include "app/console.h"
#include "platform/window.h"
#include "support/game_fixture.h"

TEST(WindowFramesTest, EveryDrawnFrameIsSwappedInOnce) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (the test suite runs under xvfb-run)";
  std::string dir = freshTempDir("window-frames");
  ASSERT_EQ(startInWindow(dir, "TrainSelection", 480, 320), "");  // the garage: a train in 3D under the menu
  Console c(1.f / 60.f);
  for (const char* scene : {"TrainSelection", "LevelSelection"}) {
    SCOPED_TRACE(scene);
    ASSERT_EQ(c.execute(std::string("load ") + scene), "ok");
    Window::pumpEvents();
    EXPECT_EQ(c.execute("frames 3"), "ok");
    Window::showFrame();
    long before = Window::framesShown();
    EXPECT_EQ(c.execute("frames 6"), "ok");
    long waiting = Window::framesShown() - before;
    EXPECT_GE(waiting, 5) << "at most the last frame waits";
    Window::showFrame();
    EXPECT_EQ(Window::framesShown() - before, 6) << "each frame is shown once";
    Window::showFrame();  // nothing waits now
    EXPECT_EQ(Window::framesShown() - before, 6);
  }
  App::shutdown();
  Window::close();
  std::filesystem::remove_all(dir);
}
