// Input in a real window: a game controller drives the game whether it was plugged in before the
// game started or while it runs (controllers start only once the first frame is on screen), one
// pulled out leaves room for the next; keys pressed on the X keyboard reach the game through the
// input method SDL opens (started with an empty Compose table). SDL's virtual controllers stand in
// for real ones, and the X test extension for the keyboard.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "app/app.h"
#include "app/console.h"
#include "platform/input.h"
#include "platform/window.h"
#include "render/x_keyboard.h"
#include "support/game_fixture.h"

namespace {
int attachPad() { return SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, SDL_CONTROLLER_BUTTON_MAX, 0); }

// Holds `button` of the virtual controller at `index` down for a few frames; true once the game
// sees `key` held.
bool pressShows(Console& c, int index, SDL_GameControllerButton button, const char* key) {
  SDL_Joystick* j = SDL_JoystickOpen(index);
  if (!j) return false;
  SDL_JoystickSetVirtualButton(j, button, 1);
  bool seen = false;
  for (int i = 0; i < 5 && !seen; ++i) {
    Window::pumpEvents();
    seen = Input::getKey(key);
    c.execute("frames 1");
  }
  SDL_JoystickSetVirtualButton(j, button, 0);
  for (int i = 0; i < 3; ++i) Window::pumpEvents();
  SDL_JoystickClose(j);
  return seen && !Input::getKey(key);
}
}  // namespace

TEST(WindowInputTest, ControllersPluggedInBeforeAndAfterTheStartPressKeys) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (the test suite runs under xvfb-run)";
  // SDL passes controller input only to a focused window unless told otherwise, and the suite's
  // windows share one display, where another test may hold the focus.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
  int early = attachPad();
  ASSERT_GE(early, 0) << SDL_GetError();
  std::string dir = freshTempDir("window-pad");
  ASSERT_EQ(startInWindow(dir, "Consent", 480, 320), "");
  Console c(1.f / 60.f);
  ASSERT_EQ(c.execute("frames 3"), "ok");
  Window::pumpEvents();
  EXPECT_TRUE(pressShows(c, early, SDL_CONTROLLER_BUTTON_A, "Pad A")) << "the controller plugged in before the start";

  ASSERT_EQ(SDL_JoystickDetachVirtual(early), 0);
  Window::pumpEvents();
  int late = attachPad();
  ASSERT_GE(late, 0) << SDL_GetError();
  Window::pumpEvents();
  EXPECT_TRUE(pressShows(c, late, SDL_CONTROLLER_BUTTON_B, "Escape")) << "the controller plugged in while the game runs";
  EXPECT_TRUE(pressShows(c, late, SDL_CONTROLLER_BUTTON_DPAD_DOWN, "Pad Down"));

  SDL_JoystickDetachVirtual(late);
  App::shutdown();
  Window::close();
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
  std::filesystem::remove_all(dir);
}

TEST(WindowInputTest, KeysPressedOnTheXKeyboardReachTheGame) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (the test suite runs under xvfb-run)";
  std::string dir = freshTempDir("window-keys");
  ASSERT_EQ(startInWindow(dir, "Consent", 480, 320), "");
  Console c(1.f / 60.f);
  ASSERT_EQ(c.execute("frames 2"), "ok");
  if (!xKeyboardFor(SDL_GL_GetCurrentWindow())) {
    App::shutdown();
    Window::close();
    GTEST_SKIP() << "no X test extension (libxtst6)";
  }
  auto waitFor = [](const char* key, bool held) {
    for (int i = 0; i < 100 && Input::getKey(key) != held; ++i) {
      Window::pumpEvents();
      SDL_Delay(2);
    }
    return Input::getKey(key) == held;
  };
  // A letter, the space bar, and a letter after a dead key (which a full Compose table would
  // hold back to compose with the next key).
  for (auto [x, key] : {std::pair{"a", "A"}, {"space", "Space"}, {"dead_acute", ""}, {"e", "E"}}) {
    SCOPED_TRACE(x);
    if (!xKey(x, true)) continue;  // not on this keyboard map
    if (*key) {
      EXPECT_TRUE(waitFor(key, true)) << "the press did not arrive";
    }
    xKey(x, false);
    if (*key) {
      EXPECT_TRUE(waitFor(key, false)) << "the release did not arrive";
    }
  }
  xKeyboardClose();
  App::shutdown();
  Window::close();
  std::filesystem::remove_all(dir);
}
