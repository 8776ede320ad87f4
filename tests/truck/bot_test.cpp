// The truck bot wins every level through the player's controls, and answers only in truck levels.
#include "platform/store.h"
#include "platform/time.h"
#include "truck_fixture.h"

class TruckBotTest : public TruckTest, public ::testing::WithParamInterface<int> {
 protected:
  TruckBotTest() = default;
};

TEST_P(TruckBotTest, WinsTheLevelBeforeItsClockRunsOut) {
  int n = GetParam();
  startLevel(n);
  ok("frames 3");
  EXPECT_EQ(cmd("autoplay"), "ok complete");
  EXPECT_EQ(Prefs::getInt("levels"), n);
  EXPECT_EQ(Prefs::getInt("coins"), GameManager::coinsOf(n));
  EXPECT_FALSE(shows("Canvas/levelfailed_panel"));
  // Even levels go through the rating request, whose "later" leaves the game slowed.
  EXPECT_FLOAT_EQ(Time::timeScale, n % 2 == 0 ? 0.0001f : 1.f);
  ok("press next");
  ok("frames 2");
  EXPECT_EQ(World::activeSceneName(), "MainMenu");
  EXPECT_FLOAT_EQ(Time::timeScale, 1.f);
}

INSTANTIATE_TEST_SUITE_P(AllLevels, TruckBotTest, ::testing::ValuesIn(levelSweep(1, 10)));

TEST_F(TruckTest, AutoplayOutsideATruckLevelIsLeftToOtherModes) {
  startGame("MainMenu");
  std::string r = cmd("autoplay");
  EXPECT_EQ(r.rfind("error", 0), 0u) << r;
}
