// A window that turns upright for a portrait screen (the puzzle mode) turns back to the size the
// player had in landscape, and that size is the one kept for the next start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "app/app.h"
#include "app/console.h"
#include "platform/window.h"
#include "platform/input.h"
#include "support/game_fixture.h"

TEST(WindowTurnTest, ALandscapeScreenAfterAPortraitOneHasTheWindowsFormerSize) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (the test suite runs under xvfb-run)";
  std::string dir = freshTempDir("window-turn");
  ASSERT_EQ(startInWindow(dir, "LevelSelection", 1000, 600), "");
  Console c(1.f / 60.f);
  runWindowFrames(c, 10);
  EXPECT_EQ(Screen::width, 1000);
  EXPECT_EQ(Screen::height, 600);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("turn " + std::to_string(round + 1));
    EXPECT_EQ(c.execute("load HomeScene"), "ok");
    runWindowFrames(c, 30);
    EXPECT_LT(Screen::width, Screen::height) << "the puzzle stands upright";
    EXPECT_EQ(c.execute("press BackToModeselection"), "ok");
    runWindowFrames(c, 10);
    EXPECT_EQ(c.execute("scene"), "ok LevelSelection");
    EXPECT_EQ(Screen::width, 1000);
    EXPECT_EQ(Screen::height, 600);
  }
  App::shutdown();
  Window::close();  // as the game ends: it keeps the window's size
  std::ifstream in(dir + "/settings.toml");
  std::string kept((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(kept.find("window_width = 1000"), std::string::npos) << "the next start opens at it:\n" << kept;
  EXPECT_NE(kept.find("window_height = 600"), std::string::npos) << kept;
  std::filesystem::remove_all(dir);
}
