// Level flow around the trains: pause, back key, boost, help pictures, the result screens'
// buttons and the level selection.
#include "core/GameEnums1.h"
#include "manage_train/LevelCompleteScript.h"
#include "manage_train/ManageTrainKeys.h"
#include "manage_train/SignalManagerPaperTrain.h"
#include "manage_train_fixture.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "platform/ui_focus.h"


TEST_F(ManageTrainTest, PauseAndTheResultScreensHideTheHelpPicturesOfLevelsOneAndThreeAndResumeShowsThem) {
  struct Case {
    int level;
    std::vector<std::string> pictures;
  };
  for (const Case& c : {Case{1, {"Help1", "Help2", "HelpArrow", "Help4", "HelpArrow1"}}, Case{3, {"Help3", "HelpArrow"}}}) {
    startLevel(c.level);
    for (const auto& p : c.pictures) EXPECT_TRUE(shows("Canvas/InGameUI/" + p)) << c.level << p;
    ok("press PauseBtn");
    EXPECT_EQ(Time::timeScale, 0.f);
    EXPECT_TRUE(InGameManager::isGamePaused);
    for (const auto& p : c.pictures) EXPECT_FALSE(shows("Canvas/InGameUI/" + p)) << c.level << p;
    // Boost under the pause screen would unfreeze the game behind it.
    ui->OnButtonClick("BoostPressed");
    ui->OnButtonClick("BoostReleased");
    EXPECT_EQ(Time::timeScale, 0.f);
    ok("seconds 0.5");  // the screen pops in on real time
    ok("press Pause/Panel/Resume");
    EXPECT_EQ(Time::timeScale, 1.f);
    for (const auto& p : c.pictures) EXPECT_TRUE(shows("Canvas/InGameUI/" + p)) << c.level << p;
    // Nor do they stand, shaded, behind the result screens: a win in level 1, a crash in level 3.
    if (c.level == 1)
      ASSERT_EQ(play("autoplay"), "ok complete");
    else
      ui->LevelFail->setActive(true);
    for (const auto& p : c.pictures) EXPECT_FALSE(shows("Canvas/InGameUI/" + p)) << c.level << p << " under a result";
    TearDown();
  }
}

TEST_F(ManageTrainTest, TheBackKeyPausesAndResumesAndTheLevelLabelAppears) {
  startLevel(4);
  play("seconds 1.2");
  EXPECT_EQ(cmd("get Canvas/InGameUI/LevelCounterTxt"), "ok active=1 text=Level - 4");
  key("Escape");
  EXPECT_TRUE(shows("Canvas/Pause"));
  EXPECT_EQ(Time::timeScale, 0.f);
  key("Escape");
  EXPECT_FALSE(shows("Canvas/Pause"));
  EXPECT_EQ(Time::timeScale, 1.f);
  ok("press PauseBtn");
  ok("seconds 0.5");
  ok("press Pause/Panel/Home");
  ok("frames 1");
  EXPECT_EQ(World::activeSceneName(), "Menu");
  EXPECT_EQ(Time::timeScale, 1.f);
  EXPECT_FALSE(InGameManager::isGamePaused);
}

TEST_F(ManageTrainTest, ResultScreensIgnorePauseAndLeaveTheNextSceneRunning) {
  startLevel(1);
  ASSERT_EQ(play("autoplay"), "ok complete");
  EXPECT_NE(cmd("press PauseBtn"), "ok") << "the screen covers the pause button";
  ui->OnButtonClick("Pause");
  EXPECT_EQ(Time::timeScale, 1.f) << "and the overlay does not pause under it";
  key("Escape");
  EXPECT_FALSE(shows("Canvas/Pause"));
  ok("press LevelComplete/Panel/Next");
  ok("frames 1");
  EXPECT_EQ(World::activeSceneName(), "ManageTrain_Level2");
  EXPECT_EQ(Time::timeScale, 1.f);
}

TEST_F(ManageTrainTest, NextAndHomeAfterAWin) {
  struct Case {
    int level;        // the level being replayed
    int open;         // levels open before
    const char* btn;  // pressed on the complete screen
    const char* scene;
    int openAfter;
  };
  for (const Case& c : {Case{2, 10, "Next", "ManageTrain_Level3", 10}, Case{1, 1, "Home", "Menu", 2},
                        Case{15, 15, "Next", "LevelSelection", 15}}) {
    startLevel(1);
    Prefs::setInt(GameEnums1::ManageTrainTotalUnlockedLevels, c.open);
    lm->current_level = c.level;
    ASSERT_EQ(play("autoplay"), "ok complete");
    int minigame = Prefs::getInt("minigame");
    ok(std::string("press LevelComplete/Panel/") + c.btn);
    ok("frames 1");
    EXPECT_EQ(World::activeSceneName(), c.scene) << c.level << c.btn;
    EXPECT_EQ(Prefs::getInt(GameEnums1::ManageTrainTotalUnlockedLevels), c.openAfter) << c.level << c.btn;
    if (std::string(c.btn) == "Home")
      EXPECT_EQ(Prefs::getInt("minigame"), c.level + 1);
    else
      EXPECT_EQ(Prefs::getInt("minigame"), minigame);
    TearDown();
  }
}

TEST_F(ManageTrainTest, TheLevelSelectionOpensLevelsByTheStoredCount) {
  startGame("Consent");
  GameEnums1::iCurrentLevel = 4;  // the driving level chosen before
  ok("load ManageTrainLevelSelection");
  ok("frames 2");
  EXPECT_EQ(Prefs::getInt(GameEnums1::ManageTrainTotalUnlockedLevels), 1) << "created on a fresh store";
  EXPECT_TRUE(shows("LevelButton1/Text"));
  EXPECT_FALSE(shows("LevelButton2/Text"));
  ok("press LevelButton2");
  ok("frames 1");
  EXPECT_EQ(World::activeSceneName(), "ManageTrainLevelSelection");
  Prefs::setInt(GameEnums1::ManageTrainTotalUnlockedLevels, 3);
  ok("call ManageTrainLevelSelectionScript ManageTrainLevelSelectionScript.CheckForLocks");
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(shows("LevelButton" + std::to_string(n) + "/Text"), n <= 3) << n;
  ok("press LevelButton1");
  ok("frames 1");
  EXPECT_EQ(World::activeSceneName(), "Loading");
  ok("seconds 1.2");
  EXPECT_EQ(World::activeSceneName(), "ManageTrain_Level1");
  EXPECT_EQ(GameEnums1::iCurrentLevel, 4) << "the driving level number is left alone";
}

TEST_F(ManageTrainTest, TheKeyboardCyclesAFocusAndFlipsTheFocusedSignal) {
  startLevel(4);
  auto* keys = World::findObjectOfType<ManageTrainKeys>();
  ASSERT_EQ(keys->targets().size(), 2u);
  auto* a = keys->targets()[0]->getComponent<SignalManagerPaperTrain>();
  auto* b = keys->targets()[1]->getComponent<SignalManagerPaperTrain>();
  bool redA = a->SignalOff, redB = b->SignalOff;
  key("Right");
  EXPECT_TRUE(shows("FocusRing")) << "the first key shows the focus";
  EXPECT_EQ(a->SignalOff, redA);
  key("Space");
  EXPECT_NE(a->SignalOff, redA);
  key("Right");
  key("Return");
  EXPECT_NE(b->SignalOff, redB);
  // Tab hands the keys to the buttons: Return then presses the focused button, not a signal.
  key("Tab");
  EXPECT_FALSE(shows("FocusRing"));
  key("Return");
  EXPECT_NE(b->SignalOff, redB);
  EXPECT_TRUE(shows("Canvas/Pause")) << "the pause button had the focus";
  key("Space");
  EXPECT_NE(a->SignalOff, redA) << "the world is covered while paused";
  EXPECT_FALSE(shows("FocusRing"));
}

// A gamepad's first A on a screen shows the focus; on the pause and result screens it lands on
// the way on, so that A pressed twice resumes, retries or goes on instead of leaving by Home.
TEST_F(ManageTrainTest, TheGamepadsFirstPressOnAScreenLandsOnItsWayOn) {
  struct Case {
    const char* screen;
    const char* first;
  };
  for (const Case& c : {Case{"Pause", "Resume"}, Case{"LevelFail", "Retry"}, Case{"LevelComplete", "Next"}}) {
    SCOPED_TRACE(c.screen);
    if (std::string(c.screen) == "Pause") {
      startLevel(1);
      key("Escape");
    } else if (std::string(c.screen) == "LevelFail") {
      startLevel(3);  // its switch starts on the blocked branch
      ASSERT_TRUE(runUntil([] { return AddForce::Traincrash; }, 30));
    } else {
      startLevel(1);
      ASSERT_EQ(play("autoplay"), "ok complete");
    }
    ok("seconds 0.5");  // the screen pops in
    ASSERT_TRUE(shows(std::string("Canvas/") + c.screen));
    key("Pad A");
    ASSERT_NE(UIFocus::current(), nullptr);
    EXPECT_EQ(UIFocus::current()->gameObject()->name, c.first);
    if (std::string(c.screen) == "Pause") {
      key("Pad A");
      EXPECT_FALSE(shows("Canvas/Pause"));
      EXPECT_EQ(Time::timeScale, 1.f);
      EXPECT_EQ(World::activeSceneName(), "ManageTrain_Level1");
    }
    TearDown();
  }
}
