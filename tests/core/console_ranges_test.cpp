// Console numbers outside what a command can do are refused before anything is converted or
// stepped, and the game is left as it was.
#include "support/game_fixture.h"

#include "platform/time.h"

TEST_F(GameTest, ConsoleRefusesNumbersOutOfRange) {
  startGame("Menu");
  const char* refused[] = {
      "timescale 1e39", "timescale -1",   "frames 4294967296", "frames 1e12",         "seconds 1e300",
      "seconds -2",     "tap 1e39 10",    "drag 0 0 10 10 1e12", "drag 0 0 1e39 10 1", "pref set k int 2147483648",
  };
  uint64_t frames = Time::frameCount;
  for (const char* line : refused) {
    std::string answer = cmd(line);
    EXPECT_EQ(answer.rfind("error", 0), 0u) << line << " -> " << answer;
  }
  EXPECT_EQ(cmd("timescale"), "ok 1");
  EXPECT_EQ(Time::frameCount, frames) << "nothing was stepped";
  ok("timescale 100");
  ok("frames 2");
  ok("timescale 1");
}
