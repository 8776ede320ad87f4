// The guided first drive: its stages, freezes, the brake sequence, the gift box, leaving it
// while it holds the game frozen, and the bot that plays it through.
#include "core/LoadingPage.h"
#include "platform/store.h"
#include "tutorial/TutorialBot.h"
#include "tutorial_fixture.h"

TEST_F(TutorialTest, TheBotPlaysTheDriveFromTheFirstLineToTheNextLevelPanel) {
  startTutorial();
  int before = Prefs::getInt("totalCoins");
  // Null entries pass as hidden too, because on() answers false for them.
  for (GameObject* c : {cs->hornUI, cs->scrollBarUI, cs->brakesUI, cs->leftUI, cs->rightUI, cs->ziruzTray,
                        cs->ziruzCompleteTray, cs->giftBox})
    EXPECT_FALSE(on(c)) << c->name << " hidden at the start";
  // "stopTrain" lies under the train: its introduction, a second later, takes the first one's place.
  ok("seconds 4.1");
  EXPECT_TRUE(on(cs->ziruzTray));
  EXPECT_EQ(line(), "Hey There, I am ziruz !!");
  // The bot takes over from the introduction already on screen and plays until the drive is
  // complete.
  EXPECT_EQ(cmd("autoplay"), "ok complete");
  EXPECT_TRUE(shows("NextLevelPopUp"));
  // The sum of two payments: 2000 from the gift box and 1000 from the ordinary completion. The
  // stored balance and the manager's own total must agree on it.
  EXPECT_EQ(Prefs::getInt("totalCoins"), before + 3000);
  EXPECT_EQ(gm()->totalCoins, before + 3000);
  EXPECT_EQ(Prefs::getInt("UnloackedLevelsCount"), 1);
  EXPECT_TRUE(cs->rewarded());
  EXPECT_FALSE(on(cs->ziruzCompleteTray));
}

TEST_F(TutorialTest, TheIntroductionRevealsTheHornAndOnlyItsFirstReleaseStartsTheDrive) {
  startTutorial();
  // The horn appears between 15.9 and 16.2 seconds; looking on both sides of that moment catches a
  // reveal that comes early as well as one that comes late.
  ok("seconds 15.9");
  EXPECT_FALSE(on(cs->hornUI));
  ok("seconds 0.3");
  EXPECT_EQ(line(), "Press, hold and release the horn button.");
  EXPECT_TRUE(on(cs->hornUI));
  EXPECT_EQ(Time::timeScale, 1.f) << "the introduction does not freeze";
  ok("key H down");
  ok("key H up");
  ok("seconds 2.6");
  EXPECT_EQ(line(), "Now, drag this lever up..");
  EXPECT_TRUE(on(cs->scrollBarUI));
  // A later horn, at a red signal say, leaves the brake alone.
  tc->isBraking = true;
  ok("key H down");
  ok("key H up");
  ok("seconds 1");
  EXPECT_TRUE(tc->isBraking);
  EXPECT_EQ(line(), "Now, drag this lever up..");
}

// pressedBefore says whether the turn button was used before the prompt came, and frozen whether
// the prompt is then expected to stop the game.
struct ArrowCase {
  const char* arrow;
  bool pressedBefore;
  bool frozen;
};

// WithParamInterface adds the parameter to a fixture that already derives from testing::Test;
// TestWithParam would bring in a second Test base.
class ArrowTest : public TutorialTest, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(ArrowTest, AJunctionPromptFreezesUnlessItsButtonWasPressedBefore) {
  auto c = GetParam();
  startTutorial();
  bool left = std::string(c.arrow) == "left";
  // Calling the controller directly counts as a press, so the prompt that follows shows its arrow
  // but lets the game run.
  if (c.pressedBefore) (left ? tc->TurnLeft() : tc->TurnRight());
  cs->showArrows(c.arrow);
  EXPECT_TRUE(on(left ? cs->leftUI : cs->rightUI));
  EXPECT_FALSE(on(cs->scrollBarUI));
  EXPECT_EQ(Time::timeScale == 0, c.frozen);
  // Without a freeze there is nothing for the button to end, so these cases stop here.
  if (!c.frozen) return;
  ok("frames 30");
  ok("press " + std::string(left ? "TurnLeft" : "TurnRight"));
  EXPECT_EQ(Time::timeScale, 1.f);
  // A left turn is stored as -1 and a right turn as 1.
  EXPECT_EQ(tc->turnVal, left ? -1 : 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, ArrowTest,
                         ::testing::Values(ArrowCase{"left", false, true}, ArrowCase{"left", true, false},
                                           ArrowCase{"right", false, true}, ArrowCase{"right", true, false}));

TEST_F(TutorialTest, PauseAndResumeKeepTheFreezeAndLeavingNeverStartsTheNextSceneFrozen) {
  startTutorial();
  cs->showArrows("left");
  ASSERT_EQ(Time::timeScale, 0.f);
  ok("press PauseBtn");
  // Resuming must give back the scale from before the pause, 0 here, and not simply set 1.
  ok("press pResume");
  ok("frames 2");
  EXPECT_EQ(Time::timeScale, 0.f) << "only the asked control ends the freeze";
  EXPECT_EQ(cs->frozenFor(), CutSceneManager::Freeze::Left);
  ok("press PauseBtn");
  // Leaving is the one other way out of the freeze: the restart drops it, although the turn was
  // never made.
  ok("press pRestart");
  ok("frames 3");
  EXPECT_EQ(Time::timeScale, 1.f);
  ok("seconds 1.5");
  EXPECT_EQ(World::activeSceneName(), "Level1") << "the loading screen's wait ran out";
}

// Resumed by the back key (a shortcut that answers in the frame's update, after the tutorial may
// already have looked), the freeze holds from the same frame on: not one step of the train runs.
TEST_F(TutorialTest, TheBackKeysResumeKeepsTheFreezeFromTheSameFrame) {
  startTutorial();
  // With the brake off and a speed of 25, a single step that slipped through would change the
  // position, which is compared exactly below.
  tc->isBraking = false;
  consist()->setSpeed(25);
  cs->showArrows("left");
  ASSERT_EQ(Time::timeScale, 0.f);
  ok("key Escape down");
  ok("key Escape up");
  ok("frames 10");
  ASSERT_TRUE(shows("PausePopUp"));
  Vec3 at = tm->transform().position();
  ok("key Escape down");
  // Checked straight after the key, with no more frames asked for; a freeze put back a frame late
  // would show here.
  EXPECT_FALSE(shows("PausePopUp"));
  EXPECT_EQ(Time::timeScale, 0.f);
  ok("key Escape up");
  ok("frames 10");
  EXPECT_EQ(Time::timeScale, 0.f);
  EXPECT_EQ(tm->transform().position(), at);
}

TEST_F(TutorialTest, BrakingAtTheSignalResumesAtOnceHoldsTheLeversAndGreenLetsGo) {
  startTutorial();
  cs->showArrows("right");
  tc->TurnRight();
  // The lever is raised first, so that finding it at 0 after the braking means something.
  tc->scrollbar->setValue(1);
  cs->signalInfront("Signal");
  EXPECT_EQ(line(), "Always stop on the red signal for the other train to pass.");
  EXPECT_EQ(Time::timeScale, 0.f) << "the right button was still shown";
  EXPECT_FALSE(on(cs->rightUI));
  EXPECT_TRUE(on(cs->brakesUI));
  // The button is already up again when the sequence runs, so the brake has to be held by the
  // sequence and not by the finger.
  ok("press BrakePressed");  // a quick press: down and up at once
  EXPECT_EQ(Time::timeScale, 1.f);
  ok("seconds 1.2");
  EXPECT_TRUE(tc->isBraking) << "still set when the sequence ends";
  EXPECT_EQ(tc->scrollbar->value, 0.f);
  // Green hides the brake button, which leaves the player no way to release the brake; the same
  // call therefore has to do it.
  cs->onGreenSignal();
  ok("frames 2");
  EXPECT_FALSE(on(cs->brakesUI));
  EXPECT_EQ(line(), "Now, drag the lever again");
  EXPECT_TRUE(on(cs->scrollBarUI));
  EXPECT_FALSE(tc->isBraking) << "the brake that can no longer be released is let go";
}

TEST_F(TutorialTest, TheSignalPromptWithTheRightButtonHiddenKeepsTheGameRunning) {
  startTutorial();
  // No arrow was shown before, so the right button is hidden and the signal prompt does not
  // freeze. The station prompt below freezes even so.
  cs->signalInfront("Signal");
  EXPECT_EQ(Time::timeScale, 1.f);
  EXPECT_TRUE(on(cs->brakesUI));
  cs->signalInfront("Station");
  EXPECT_EQ(line(), "Station ahead, stop the train !!");
  EXPECT_EQ(Time::timeScale, 0.f);
}

TEST_F(TutorialTest, TheGiftBoxPaysOnceAndTheLevelIsOverFromTheArrival) {
  startTutorial();
  int before = Prefs::getInt("totalCoins");
  // The cast drops the fraction, so the limit lies between two and three seconds ahead: at 10.7 it
  // becomes 13, which is 2.3 seconds away. That falls well inside the wait for the gift box.
  lm->LevelTime = int(Time::time) + 3;  // the clock runs out while Ziruz speaks
  cs->startSequence("showZiruzLevelCompleteTray");
  ASSERT_TRUE(until([&] { return on(cs->giftBox); }, 12));
  EXPECT_TRUE(on(cs->ziruzCompleteTray));
  EXPECT_FALSE(shows("LF_PopUp")) << "a train in the station cannot time out";
  ok("press giftBox");
  ok("frames 10");
  // The second press comes while the tray may still be up, and must add nothing to the 2000
  // already paid.
  ok("press giftBox");
  EXPECT_EQ(Prefs::getInt("totalCoins"), before + 2000);
  ok("seconds 1");
  EXPECT_FALSE(on(cs->ziruzCompleteTray));
  ok("seconds 6");
  // 2000 from the box plus 1000 for the level; a completion that ran twice would go beyond 3000.
  EXPECT_EQ(Prefs::getInt("totalCoins"), before + 3000) << "then the ordinary completion, once";
  EXPECT_TRUE(shows("NextLevelPopUp"));
}

TEST_F(TutorialTest, SkippingTheTrainScenePutsTheTrainAtItsPlatformAndChangesNothingElse) {
  startTutorial();
  // Moved 50 units off first, so the skip has a distance to undo. Both this and trainScenePosition
  // are local to the train's parent.
  tm->thisTrain->transform.setLocalPosition(tm->thisTrain->transform.localPosition() + Vec3(0, 0, 50));
  std::string said = line();
  cs->skipScene("trainScene");
  EXPECT_EQ(tm->thisTrain->transform.localPosition(), cs->trainScenePosition);
  EXPECT_EQ(line(), said);
  // An unknown name and an empty one are accepted and leave the time scale at 1.
  cs->skipScene("nothing");
  cs->skipScene("");
  EXPECT_EQ(Time::timeScale, 1.f);
}
