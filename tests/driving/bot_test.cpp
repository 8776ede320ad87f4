// The driving bot wins every level through the player's controls, and `autoplay` answers only in
// driving levels.
#include "driving/DrivingBot.h"
#include "driving_fixture.h"
#include "platform/store.h"

class BotTest : public DrivingTest, public ::testing::WithParamInterface<int> {};

TEST_P(BotTest, WinsTheLevelWithinItsClock) {
  int n = GetParam();
  startLevel(n, (n - 1) % 9);
  EXPECT_EQ(cmd("autoplay"), "ok complete");
  // All traffic that meets the player's train starts from markers the train passes, so a bot
  // that starts 25 s late arrives with the same traffic and 25 s less on the clock.
  EXPECT_GT(lm->temp_time, 25) << "time left";
  EXPECT_EQ(Prefs::getInt("UnloackedLevelsCount"), n);
  EXPECT_FALSE(shows("LF_PopUp"));
  EXPECT_TRUE(shows("NextLevelPopUp"));
  ok("press Next");
  ok("seconds 1.1");
  EXPECT_EQ(World::activeSceneName(), n == 16 ? "Level1" : "Level" + std::to_string(n + 1));
}

INSTANTIATE_TEST_SUITE_P(AllLevels, BotTest, ::testing::ValuesIn(levelSweep(1, 16)));

class AutoplayTest : public DrivingTest {};

TEST_F(AutoplayTest, OutsideADrivingLevelTheCommandIsNotAnswered) {
  startGame("Menu");
  std::string r = cmd("autoplay");
  EXPECT_EQ(r.rfind("error", 0), 0u) << r;
}

TEST_F(AutoplayTest, WrongTurnsEndOnTheWrongBranch) {
  startLevel(2);  // the route takes the right branch
  DrivingBot bot;
  ASSERT_TRUE(bot.plan());
  EXPECT_EQ(bot.turns(), std::vector<int>({1}));
  tc->scrollbar->setValue(1);
  tc->TurnNone();
  for (int i = 0; i < 60 * 90 && !gm()->isGameOver; ++i) ok("frames 1");
  EXPECT_TRUE(shows("LF_PopUp")) << "straight on runs into the rockfall";
}

TEST_F(AutoplayTest, TheBotsRouteFollowsEachLevelsJunctions) {
  startLevel(16);
  DrivingBot bot;
  ASSERT_TRUE(bot.plan());
  EXPECT_EQ(bot.turns(), std::vector<int>({1, 0, -1, 0, 1, -1}));
}
