// Every level is won by the planner through taps on its signals and switches alone, and from
// level 2 on a run that taps nothing crashes or never completes.
#include "core/GameEnums1.h"
#include "core/GameManager1.h"
#include "manage_train/LevelCompleteScript.h"
#include "manage_train_fixture.h"
#include "platform/store.h"


class PlannerTest : public ManageTrainTest, public ::testing::WithParamInterface<int> {};

TEST_P(PlannerTest, WinsTheLevelAndPaysOnce) {
  int n = GetParam();
  startLevel(n);
  int before = Prefs::getInt("totalCoins");
  EXPECT_EQ(play("autoplay"), "ok complete");
  EXPECT_EQ(cmd("get Canvas/InGameUI/TrainsTxt"),
            "ok active=1 text=" + std::to_string(lm->total_train) + "/" + std::to_string(lm->total_train));
  EXPECT_EQ(Prefs::getInt("totalCoins"), before + 1000);
  EXPECT_EQ(GameManager1::getInstance()->totalCoins, Prefs::getInt("totalCoins"));
  EXPECT_EQ(Prefs::getInt(GameEnums1::ManageTrainTotalUnlockedLevels), std::min(n + 1, kManageTrainLevels));
  EXPECT_TRUE(shows("Canvas/LevelComplete"));
  EXPECT_FALSE(shows("Canvas/LevelFail"));
  EXPECT_EQ(Time::timeScale, 1.f);
  // Another arrival after the screen has opened neither pays again nor opens it again.
  ++lm->Train_reached_count;
  lm->CheckForLC();
  EXPECT_EQ(Prefs::getInt("totalCoins"), before + 1000);
}

INSTANTIATE_TEST_SUITE_P(AllLevels, PlannerTest, ::testing::ValuesIn(levelSweep(1, kManageTrainLevels)));

class UntouchedTest : public ManageTrainTest, public ::testing::WithParamInterface<int> {};

TEST_P(UntouchedTest, ALevelLeftAloneIsNotWon) {
  startLevel(GetParam());
  runUntil([&] { return ui->isLevelComplete || AddForce::Traincrash; }, 40.0 * lm->total_train + 60);
  EXPECT_FALSE(ui->isLevelComplete);
}

INSTANTIATE_TEST_SUITE_P(FromLevelTwo, UntouchedTest, ::testing::Range(2, kManageTrainLevels + 1));

TEST_F(ManageTrainTest, AutoplayAnswersOnlyInAManageTrainLevelThatRuns) {
  startGame("Menu");
  std::string r = play("autoplay");
  EXPECT_EQ(r.rfind("error", 0), 0u) << r;
  // A paused level stands still: autoplay says so at once rather than waiting for ever.
  startLevel(2);
  key("Escape");
  ASSERT_TRUE(InGameManager::isGamePaused);
  EXPECT_EQ(play("autoplay"), "error the level is paused");
  key("Escape");
  EXPECT_EQ(play("autoplay"), "ok complete");
}

TEST_F(ManageTrainTest, TheCheckedInContentIsWhatTheGeneratorMakes) {
  if (std::system("python3 --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
  std::string line = "python3 " + std::string(RAILHAUL_SOURCE_DIR) + "/tools/make_manage_train_levels.py --check";
  EXPECT_EQ(std::system(line.c_str()), 0);
}
