// Fullscreen and back: the game lays out for the window it really has, with or without a
// window manager (the test suite's X server has none).
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>

#include "app/app.h"
#include "app/console.h"
#include "platform/input.h"
#include "platform/window.h"
#include "support/game_fixture.h"

TEST(WindowFullscreenTest, LeavingFullscreenLaysOutForTheWindowsOwnSizeAgain) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (the test suite runs under xvfb-run)";
  std::string dir = freshTempDir("window-fullscreen");
  ASSERT_EQ(startInWindow(dir, "LevelSelection", 1000, 600), "");
  Console c(1.f / 60.f);
  runWindowFrames(c, 5);
  ASSERT_EQ(Screen::width, 1000);
  ASSERT_EQ(Screen::height, 600);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round + 1));
    Window::setFullscreen(true);
    runWindowFrames(c, 15);
    Window::setFullscreen(false);
    runWindowFrames(c, 15);
    SDL_Window* win = SDL_GL_GetCurrentWindow();
    ASSERT_TRUE(win);
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(win, &dw, &dh);
    EXPECT_EQ(Screen::width, 1000);
    EXPECT_EQ(Screen::height, 600);
    EXPECT_EQ(dw, 1000) << "the drawable is the window's";
    EXPECT_EQ(dh, 600);
  }
  App::shutdown();
  Window::close();
  std::filesystem::remove_all(dir);
}
