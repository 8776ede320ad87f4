// A whole game, headless, in the test process: fresh data folder, the real assets, the
// automation console. Tests drive it with console commands or the engine API.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/console.h"
#include "platform/scene.h"

class GameTest : public ::testing::Test {
 protected:
  // Starts the game in `scene` (the build's first scene when empty) with a new data folder.
  void startGame(const std::string& scene = "", const std::string& dataDir = "");
  // Most tests are about other screens: on a fresh data folder the daily reward starts as
  // claimed for today, so that its panel does not open over the menu. Tests of the daily
  // reward set this to false before startGame.
  bool dailyRewardClaimed_ = true;
  void TearDown() override;
  // Runs a console command and returns its answer.
  std::string cmd(const std::string& line) { return console_.execute(line); }
  // Asserts that a command answers "ok" (with anything after it).
  void ok(const std::string& line);
  std::string dataDir_;
  Console console_{1.f / 60.f};
};

std::string freshTempDir(const std::string& tag);

// Sets up and starts the whole game in a real window of w x h (a display is needed) on the
// data folder `dataDir`, in `scene`; the first error of either step, or "".
std::string startInWindow(const std::string& dataDir, const std::string& scene, int w, int h);
// Runs `frames` frames of a game started in a window, with the window's events read between
// them and a short pause after each, as the game's own loop does: the window system answers a
// new size or mode only through those events.
void runWindowFrames(Console& c, int frames);

// True in a build with AddressSanitizer, where the game runs several times slower.
bool underSanitizers();
// The numbers first..last; under the sanitizers `spread` of them, evenly apart and with both
// ends. Sweeps over every shipped level stay whole in the release suite and quick in the
// sanitizer suite, which looks for memory faults that the same code shows on any level.
std::vector<int> levelSweep(int first, int last, int spread = 4);
