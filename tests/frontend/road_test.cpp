// The whole road through the console, as a player takes it on a fresh install: consent, start,
// menu, level selection, garage, a driving level won, "Next" to the following level, and the
// coins and unlocks right at every step.
#include "core/GameEnums1.h"
#include "core/GameManager1.h"
#include "support/game_fixture.h"

namespace {
class RoadTest : public GameTest {
 protected:
  void expectScene(const std::string& name) { ASSERT_EQ(cmd("scene"), "ok " + name); }
  void expectCoins(int n) {
    EXPECT_EQ(cmd("pref get totalCoins"), "ok int " + std::to_string(n));
    ASSERT_NE(GameManager1::instance, nullptr);
    EXPECT_EQ(GameManager1::instance->totalCoins, n);
  }
  // Drives the running level to its end with the driving bot.
  std::string drive() { return cmd("autoplay"); }
};

TEST_F(RoadTest, FromTheFirstStartToTheSecondLevelAndBack) {
  startGame();
  ok("frames 2");
  ok("press AcceptClick");
  ok("frames 1");
  expectScene("StartScene");
  ok("press PlayGame");
  expectScene("Menu");
  ok("seconds 0.5");
  EXPECT_EQ(cmd("get PrivacyPopUp").substr(0, 11), "ok active=0") << "the consent screen showed it already";
  EXPECT_EQ(cmd("get totalCoins"), "ok active=1 text=1000");
  expectCoins(1000);

  ok("press Play");
  expectScene("Loading");
  ok("seconds 1.1");
  expectScene("LevelSelection");
  ok("seconds 0.6");
  EXPECT_EQ(cmd("get LevelButton1 Image.sprite"), "ok button");
  EXPECT_EQ(cmd("get LevelButton2 Image.sprite"), "ok lock");
  ok("press LevelButton1");
  expectScene("Loading");
  ok("seconds 1.1");
  expectScene("TrainSelection");
  EXPECT_EQ(GameEnums1::iCurrentLevel, 1);
  ok("frames 1");
  EXPECT_EQ(cmd("get totalCoins"), "ok active=1 text=1000");
  ok("press playBtn");
  ok("seconds 0.3");
  expectScene("Loading");
  ok("seconds 1.1");
  expectScene("Level1");
  EXPECT_EQ(GameEnums1::i_CurrentTrainSelected, 0);

  std::string outcome = drive();
  if (outcome.rfind("error '", 0) == 0) GTEST_SKIP() << "the driving bot is not in this build: " << outcome;
  ASSERT_EQ(outcome, "ok complete");
  expectCoins(4000);  // the guided drive's gift box and the level's own reward
  EXPECT_EQ(cmd("pref get UnloackedLevelsCount"), "ok int 1") << "the next level opens by playing it";
  ok("seconds 6");
  ok("press Next");
  expectScene("Loading");
  ok("seconds 1.1");
  expectScene("Level2");

  ASSERT_EQ(drive(), "ok complete");
  expectCoins(5000);
  EXPECT_EQ(cmd("pref get UnloackedLevelsCount"), "ok int 2");
  ok("load LevelSelection");
  ok("seconds 0.6");
  EXPECT_EQ(cmd("get LevelButton2 Image.sprite"), "ok button");
  EXPECT_EQ(cmd("get LevelButton3 Image.sprite"), "ok lock");
  EXPECT_EQ(cmd("get totalCoins"), "ok active=1 text=5000");
}
}  // namespace
