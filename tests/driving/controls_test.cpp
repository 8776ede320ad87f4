// Driver controls: brake sequence, gear faces, camera cycle, turn choice, pause and the panels'
// buttons, and the keys that work the same widgets.
#include <fstream>
#include <iterator>

#include "core/GameEnums1.h"
#include "driving_fixture.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "platform/ui_focus.h"

// Works the controls in three ways: console commands for presses and keys, direct calls on
// widgets, and calls on TrainController such as OnClick. The outcome is read from the controller
// tc, the train tm, the widgets and Time::timeScale. Time moves on through frames and seconds
// commands, which matters because the brake sequence, the pause freeze and the loading screen all
// act after a delay. Tests that load a level again go through TrainController::instance, since the
// controller of the earlier scene is gone by then.
class ControlsTest : public DrivingTest {};

TEST_F(ControlsTest, StartShowsTheChosenTrainAndTheLevelLabel) {
  startLevel(4, 5);
  EXPECT_TRUE(shows("Trains/Train5"));
  EXPECT_FALSE(shows("Trains/Train0"));
  EXPECT_EQ(tm->gameObject()->name, "Train5");
  EXPECT_EQ(cmd("get levelNo"), "ok active=1 text=Level : 4");
  EXPECT_FALSE(tc->isPanicBrakes);
  EXPECT_EQ(tc->camCount, 0);
  EXPECT_EQ(tc->turnVal, 0);
}

TEST_F(ControlsTest, ALevelOpenedByNameAloneTakesItsNumberFromTheName) {
  startGame("Level3");
  // A wrong number is planted after the first load, so the 3 read below can come only from the
  // name given to the second load.
  GameEnums1::iCurrentLevel = 1;
  ok("load Level3");
  EXPECT_EQ(GameEnums1::iCurrentLevel, 3);
  EXPECT_EQ(cmd("get levelNo"), "ok active=1 text=Level : 3");
}

TEST_F(ControlsTest, AQuickBrakeTapStaysAppliedUntilTheNextRelease) {
  startLevel(2);
  auto* brake = World::find("Canvas/GameUI/BrakePressed")->getComponent<Button>();
  brake->pointerDown();
  EXPECT_TRUE(tc->isBraking);
  ok("seconds 0.3");
  brake->pointerUp();
  EXPECT_FALSE(tc->isBraking);
  // Pressed at 0 s and released at 0.3 s, the flag is read at 0.55 s, after the sequence's step at
  // 0.4 s has set it again.
  ok("seconds 0.25");
  EXPECT_TRUE(tc->isBraking) << "the sequence sets the flag again every 0.2 s for a second";
  ok("seconds 1");
  EXPECT_FALSE(tc->isSequenceRunning("brakeApplied"));
  EXPECT_TRUE(tc->isBraking) << "the flag stays until the next release";
  // With the sequence finished, no later step can set the flag again, so this release is final.
  tc->BrakeReleased();
  EXPECT_FALSE(tc->isBraking);
}

TEST_F(ControlsTest, GearTogglesShowTheGearAPressWouldSelect) {
  startLevel(2);
  // Looks among inactive objects too, because the dashboard and its button are hidden outside the
  // cab view.
  auto face = [](const char* path) { return World::findIncludingInactive(path)->getComponent<Image>()->sprite; };
  EXPECT_EQ(face("Canvas/GameUI/Rev_DriveBtn"), "hud_gear_reverse");
  EXPECT_FALSE(tm->RevCam->activeSelf());
  // Switching the toggle on selects reverse, and its face then offers the way back to forward.
  tc->Rev_DriveBtn->setIsOn(true);
  EXPECT_TRUE(tm->isReverse);
  EXPECT_EQ(face("Canvas/GameUI/Rev_DriveBtn"), "hud_gear_forward");
  EXPECT_EQ(face("Canvas/Dashboard/Rev_DriveDashboardBtn"), "hud_gear_forward");
  EXPECT_TRUE(tm->RevCam->activeSelf());
  // The two toggles follow each other, so the gear chosen on one screen is undone on the other.
  EXPECT_TRUE(tc->Rev_DriveDashboardBtn->isOn);
  tc->Rev_DriveDashboardBtn->setIsOn(false);
  EXPECT_FALSE(tm->isReverse);
  EXPECT_FALSE(tc->Rev_DriveBtn->isOn);
  EXPECT_EQ(face("Canvas/GameUI/Rev_DriveBtn"), "hud_gear_reverse");
  EXPECT_FALSE(tm->RevCam->activeSelf());
}

TEST_F(ControlsTest, FourCameraPressesReturnToTheChaseViewAndOnlyTheCabShowsTheDashboard) {
  startLevel(2);
  tc->scrollbar->setValue(0.6f);
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    ok("press CameraCheck");
    seen.push_back(tc->camCount);
    EXPECT_EQ(shows("Canvas/Dashboard"), tc->camCount == 1) << "view " << tc->camCount;
    EXPECT_EQ(shows("Canvas/GameUI"), tc->camCount != 1);
    if (tc->camCount == 1) {
      // The dashboard lever takes over the 0.6 of the normal lever when the cab opens, so changing
      // the view does not change the throttle.
      EXPECT_FLOAT_EQ(tc->Dashboard_Scrollbar->value, 0.6f);
    }
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 0}));
}

TEST_F(ControlsTest, TheDashboardLeverDrivesTheNormalOneWhileTheCabShows) {
  startLevel(2);
  ok("press CameraCheck");
  tc->Dashboard_Scrollbar->setValue(0.8f);
  // The value travels from the dashboard lever to the normal one and from there to the train, so a
  // few frames are run before both are read.
  ok("frames 3");
  EXPECT_FLOAT_EQ(tc->scrollbar->value, 0.8f);
  EXPECT_FLOAT_EQ(tm->speedSlider, 0.8f);
}

TEST_F(ControlsTest, PauseFreezesAfterATenthAndAQuickResumeDoesNotFreezeLater) {
  startLevel(2);
  ok("press PauseBtn");
  EXPECT_TRUE(shows("PausePopUp"));
  // The popup is up at once while the clock still runs; the freeze comes only after the delay,
  // which 0.15 s has passed.
  EXPECT_EQ(Time::timeScale, 1.f);
  ok("seconds 0.15");
  EXPECT_EQ(Time::timeScale, 0.f);
  ok("press pResume");
  EXPECT_EQ(Time::timeScale, 1.f);
  EXPECT_FALSE(shows("PausePopUp"));
  // Resumed before the freeze was due: the pending freeze is dropped.
  ok("press PauseBtn");
  ok("press pResume");
  // Runs well past the tenth of a second at which the dropped freeze would have struck.
  ok("seconds 0.3");
  EXPECT_EQ(Time::timeScale, 1.f);
}

TEST_F(ControlsTest, PanelButtonsHandTheirTargetsToTheLoadingScreen) {
  // `level` is the value of iCurrentLevel at the moment of the click. Next opens that level
  // without adding one, so 8 leads to Level8, while 17 lies past the last level and wraps to
  // Level1.
  struct Case {
    const char* id;
    int level;
    const char* target;
  } cases[] = {{"Retry", 7, "Level7"},          {"LF_Home", 7, "Menu"},
               {"Garage", 7, "TrainSelection"}, {"levelSelect", 7, "LevelSelection"},
               {"Next", 8, "Level8"},           {"Next", 17, "Level1"},
               {"pRestart", 7, "Level7"},       {"pHome", 7, "Menu"}};
  startLevel(7);
  for (auto& c : cases) {
    ok("load Level7");
    // Has to follow the load, which sets iCurrentLevel from the scene name and would overwrite it
    // with 7.
    GameEnums1::iCurrentLevel = c.level;
    TrainController::instance->OnClick(c.id);
    ok("frames 1");
    EXPECT_EQ(World::activeSceneName(), "Loading") << c.id;
    EXPECT_EQ(GameEnums1::sSceneToBeLoaded, c.target) << c.id;
    EXPECT_EQ(Time::timeScale, 1.f);
    if (c.level == 17) {
      EXPECT_EQ(GameEnums1::iCurrentLevel, 1) << "Next after the last level starts again at 1";
    }
  }
}

TEST_F(ControlsTest, UnknownIdentifiersAndTheSoundButtonChangeNothing) {
  startLevel(3);
  // Includes the empty string and "pause", which is not the pause button's name, so the test also
  // shows that ids are matched exactly enough to ignore these.
  for (const char* id : {"pSound", "", "nothing", "pause"}) TrainController::instance->OnClick(id);
  ok("frames 2");
  EXPECT_EQ(World::activeSceneName(), "Level3");
  EXPECT_EQ(Time::timeScale, 1.f);
  EXPECT_FALSE(shows("PausePopUp"));
}

TEST_F(ControlsTest, TheBonusButtonOpensTheBonusPuzzleOfTheStoredStatus) {
  // Statuses 1 to 5 each have a puzzle. 0 and 6 lie just outside that range and must leave the
  // level where it is.
  struct Case {
    int status;
    const char* scene;
  } cases[] = {{1, "bonuslevel1"},  {2, "bonuslevel3"}, {3, "bonuslevel6"}, {4, "bonuslevel9"},
               {5, "bonuslevel12"}, {0, "Level2"},      {6, "Level2"}};
  startLevel(2);
  for (auto& c : cases) {
    ok("load Level2");
    // Stored after the load and just before the call, so the status has to be read when the button
    // is used and not when the level starts.
    Prefs::setInt("bonusLevelStatus", c.status);
    TrainController::instance->playBonusLevel();
    ok("frames 1");
    EXPECT_EQ(World::activeSceneName(), c.scene) << "status " << c.status;
  }
}

TEST_F(ControlsTest, KeysWorkTheSameWidgetsAsTouches) {
  startLevel(2);
  ok("key W down");
  ok("seconds 0.5");
  ok("key W up");
  // A held key moves the lever by about 1 per second, so 0.5 s gives 0.5. The tolerance of 0.05
  // allows about three frames at 60 Hz.
  EXPECT_NEAR(tc->scrollbar->value, 0.5f, 0.05f);
  ok("key Space down");
  EXPECT_TRUE(tc->isBraking);
  ok("key Space up");
  EXPECT_FALSE(tc->isBraking);
  ok("key D down");
  ok("key D up");
  EXPECT_EQ(tc->turnVal, 1);
  ok("key A down");
  ok("key A up");
  // The press replaces the choice: from 1 it goes straight to -1, where a step to the left would
  // give 0.
  EXPECT_EQ(tc->turnVal, -1);
  ok("key R down");
  ok("key R up");
  EXPECT_TRUE(tm->isReverse);
  ok("key C down");
  ok("key C up");
  EXPECT_EQ(tc->camCount, 1);
  ok("key Escape down");
  ok("key Escape up");
  EXPECT_TRUE(shows("PausePopUp"));
  // The same key that opened the pause panel closes it again.
  ok("key Escape down");
  ok("key Escape up");
  EXPECT_FALSE(shows("PausePopUp"));
}

TEST_F(ControlsTest, ARebindingDrivesTheGameAndIsKeptInTheSettingsFile) {
  startLevel(2);
  // A key in use is refused with the label and id of the action that holds it, and the old binding
  // stays. Key names are matched without regard to case, as the accepted "b" below shows.
  EXPECT_EQ(cmd("bind brake H"), "error H is already bound to Horn (horn)");
  EXPECT_EQ(cmd("bind brake Left"), "error Left is already bound to Left branch (turn_left)");
  EXPECT_EQ(cmd("bind brake Nope"), "error 'Nope' is not a key name");
  EXPECT_EQ(cmd("bind pedal B"), "error there is no action 'pedal'");
  EXPECT_EQ(cmd("bind brake b"), "ok brake=B");
  ok("key B down");
  EXPECT_TRUE(tc->isBraking);
  ok("key B up");
  EXPECT_FALSE(tc->isBraking);
  ok("key Space down");
  EXPECT_FALSE(tc->isBraking) << "the old key no longer brakes";
  ok("key Space up");
  ok("key Pad A down");
  EXPECT_TRUE(tc->isBraking) << "the gamepad's brake stays";
  ok("key Pad A up");

  std::ifstream in(dataDir_ + "/settings.toml");
  std::string file((std::istreambuf_iterator<char>(in)), {});
  // The search for the binding starts at the table's heading, so a "brake" earlier in the file
  // cannot satisfy it. The file is read before the reset below.
  auto table = file.find("[keys]");
  ASSERT_NE(table, std::string::npos) << file;
  EXPECT_NE(file.find("brake = ", table), std::string::npos) << file;
  ok("bind reset");
  EXPECT_EQ(cmd("bind").find("ok throttle_up=W throttle_down=S brake=Space"), 0u) << cmd("bind");
  EXPECT_EQ(cmd("key nonsense down"), "error 'nonsense' is not a key name");
}

TEST_F(ControlsTest, TheLevelHoldsStillAndQuietensWhileTheWindowIsAwayAndAPauseOfThePlayerStays) {
  startLevel(2);
  ok("seconds 0.2");
  ASSERT_EQ(Time::timeScale, 1.f);
  ok("focus lost");
  EXPECT_EQ(Time::timeScale, 0.f);
  EXPECT_LT(Audio::masterGain(), 0.5f);
  double t = Time::time;
  ok("seconds 1");
  // Exact equality is right here, because frames run at scale 0 add nothing to the game time.
  EXPECT_EQ(Time::time, t) << "game time stood still while away";
  ok("focus gained");
  EXPECT_EQ(Time::timeScale, 1.f);
  EXPECT_EQ(Audio::masterGain(), 1.f);

  ok("press PauseBtn");
  ok("seconds 0.15");
  ASSERT_EQ(Time::timeScale, 0.f);
  ok("focus lost");
  // Coming back has to restore the scale that held before the focus was lost, here 0, and not
  // simply set 1.
  ok("focus gained");
  EXPECT_EQ(Time::timeScale, 0.f) << "the player's pause outlasts the return";
  EXPECT_TRUE(shows("PausePopUp"));
}

// The brake pins the lever at zero on each fixed step. Keys let go together in a frame that
// runs no fixed step (one in six at 60 Hz against 50 Hz steps) leave no throttle behind, and a
// lever key held on after the brake moves the lever from zero again.
TEST_F(ControlsTest, ALeverKeyHeldUnderTheBrakeLeavesNoThrottleWhenBothAreLetGoTogether) {
  startLevel(2);
  // At 60 Hz against 50 Hz steps the pattern repeats every six frames, which take 0.1 s and hold
  // five steps. Releasing 0 to 5 frames later therefore covers each position in it, including the
  // frame without a step.
  for (int phase = 0; phase < 6; ++phase) {
    SCOPED_TRACE("released " + std::to_string(phase) + " frames later");
    Input::keyDown("W");
    ok("seconds 0.3");
    Input::keyDown("Space");
    ok("seconds 1.3");  // past the brake's least second, so that the release lets it go
    ok("frames " + std::to_string(phase));
    ASSERT_TRUE(tc->isBraking);
    // Input is called directly so that both releases arrive with no console command between them,
    // and so in the same frame.
    Input::keyUp("W");
    Input::keyUp("Space");
    ok("seconds 0.5");
    EXPECT_FALSE(tc->isBraking);
    EXPECT_EQ(tc->scrollbar->value, 0.f);
  }
  // Here W outlasts the brake. Only the 0.5 s after the release may count: had the lever gathered
  // throttle under the brake as well, it would stand well above 0.5.
  Input::keyDown("W");
  Input::keyDown("Space");
  ok("seconds 1.3");
  Input::keyUp("Space");
  ok("seconds 0.5");
  Input::keyUp("W");
  EXPECT_NEAR(tc->scrollbar->value, 0.5f, 0.05f);
}

TEST_F(ControlsTest, AGamepadsTriggersWorkTheLeverAndTheBrake) {
  startLevel(2);
  // A fully pulled trigger moves the lever at the rate of a held key, and letting it go leaves the
  // lever where it is.
  Input::setAxis("Throttle", 1);
  ok("seconds 0.5");
  Input::setAxis("Throttle", 0);
  EXPECT_NEAR(tc->scrollbar->value, 0.5f, 0.05f);
  Input::setAxis("Brake", 1);
  ok("frames 1");
  EXPECT_TRUE(tc->isBraking);
  Input::setAxis("Brake", 0);
  // One frame after the release is well before the brake sequence's next step, which could set the
  // flag again.
  ok("frames 1");
  EXPECT_FALSE(tc->isBraking);
}

TEST_F(ControlsTest, KeysDoNothingToWidgetsThatThePauseMenuCovers) {
  startLevel(2);
  ok("press PauseBtn");
  ok("seconds 0.15");
  ASSERT_EQ(Time::timeScale, 0.f);
  for (const char* key : {"D", "A", "W", "S", "R", "C", "Space", "H"}) {
    ok(std::string("key ") + key + " down");
    // Frames go on while the game is frozen, so a held key gets several chances to reach a covered
    // widget.
    ok("frames 5");
    ok(std::string("key ") + key + " up");
    EXPECT_EQ(Time::timeScale, 0.f) << key << " left the game frozen";
    EXPECT_EQ(tc->turnVal, 0) << key;
    EXPECT_EQ(tc->scrollbar->value, 0.f) << key;
    EXPECT_FALSE(tm->isReverse) << key;
    EXPECT_EQ(tc->camCount, 0) << key;
    EXPECT_FALSE(tc->isBraking) << key;
  }
  EXPECT_TRUE(shows("PausePopUp"));
}

TEST_F(ControlsTest, TheBackKeyPressesTheTopmostPanelsOwnButtonAndTheNextSceneRuns) {
  // The second case shows both panels together. It must lead to LevelSelection and not to the Menu
  // of the LC_PopUp below, which proves that the upper panel gets the key.
  struct Case {
    std::vector<const char*> panels;  // shown in this order, the last on top
    const char* target;
  } cases[] = {{{"LC_PopUp"}, "Menu"},
               {{"LC_PopUp", "NextLevelPopUp"}, "LevelSelection"},
               {{"LF_PopUp"}, "Menu"}};
  startLevel(2);
  for (auto& c : cases) {
    ok("load Level2");
    ok("frames 2");
    // The panels are switched on directly, so no level has to be won or lost first.
    for (const char* p : c.panels) World::findIncludingInactive(std::string("Canvas/") + p)->setActive(true);
    ok("frames 1");
    ok("key Escape down");
    ok("key Escape up");
    EXPECT_FALSE(shows("PausePopUp")) << c.panels.back();
    EXPECT_EQ(cmd("scene"), "ok Loading") << c.panels.back();
    EXPECT_EQ(GameEnums1::sSceneToBeLoaded, c.target);
    // Long enough for the loading screen to hand over to the target scene.
    ok("seconds 1.2");
    EXPECT_EQ(cmd("scene"), std::string("ok ") + c.target) << c.panels.back();
  }
}

TEST_F(ControlsTest, NoSceneChangeLeavesTheNextSceneFrozen) {
  startLevel(3);
  for (const char* id : {"Retry", "LC_Home", "Next", "Garage"}) {
    ok("load Level3");
    ok("frames 2");
    ok("press PauseBtn");
    ok("seconds 0.15");
    ASSERT_EQ(Time::timeScale, 0.f);
    // The click comes while the scale is 0. The scene change itself has to set it back to 1, or
    // the loading screen would never move on.
    TrainController::instance->OnClick(id);
    ok("frames 1");
    EXPECT_EQ(Time::timeScale, 1.f) << id;
    ok("seconds 1.2");
    EXPECT_NE(cmd("scene"), "ok Loading") << id << " hangs on the loading screen";
  }
}

TEST_F(ControlsTest, TheJunctionAndBrakeButtonsShowWhatIsInForce) {
  startLevel(2);
  // Turns the tint into text so that two faces can be compared in one step; alpha is left out.
  auto colour = [](const std::string& name) {
    Color c = World::findIncludingInactive("Canvas/GameUI/" + name)->getComponent<Image>()->color;
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
  };
  // Not by colour alone: the chosen button of either control set carries a mark, the others none.
  auto marked = [](const std::string& set) {
    std::string out;
    for (const char* name : {"TurnLeft", "TurnNone", "TurnRight"}) {
      GameObject* mark = World::findIncludingInactive("Canvas/" + set + "/" + name + "/ChosenMark");
      if (mark && mark->activeSelf()) out += out.empty() ? name : std::string(" ") + name;
    }
    return out;
  };
  ok("frames 1");
  // Taken while straight on is chosen: `left` is the face of an arrow not chosen, `none` that of
  // the chosen middle button, and `brake` that of the released brake.
  const std::string left = colour("TurnLeft"), none = colour("TurnNone"), brake = colour("BrakePressed");
  EXPECT_EQ(marked("GameUI"), "TurnNone");
  ok("press TurnRight");
  ok("frames 1");
  EXPECT_NE(colour("TurnRight"), colour("TurnLeft")) << "the chosen branch stands out";
  EXPECT_EQ(colour("TurnLeft"), left);
  EXPECT_NE(colour("TurnNone"), none);
  EXPECT_EQ(marked("GameUI"), "TurnRight");
  EXPECT_EQ(marked("Dashboard"), "TurnRight") << "the cab's controls too";
  ok("press TurnNone");
  ok("frames 1");
  // TurnRight has to fall back to the unchosen face, for which the left arrow's first colour
  // serves.
  EXPECT_EQ(colour("TurnRight"), left) << "the arrows share a face";
  EXPECT_EQ(colour("TurnNone"), none) << "straight on, as at the start";
  EXPECT_EQ(marked("GameUI"), "TurnNone");
  // A quick press keeps the brake on, and the button shows it until the release.
  auto* b = World::find("Canvas/GameUI/BrakePressed")->getComponent<Button>();
  // Press and release follow with no time between them, so it is the brake sequence that has the
  // flag set half a second later.
  b->pointerDown();
  b->pointerUp();
  ok("seconds 0.5");
  EXPECT_TRUE(tc->isBraking);
  EXPECT_NE(colour("BrakePressed"), brake);
  tc->BrakeReleased();
  ok("frames 1");
  EXPECT_EQ(colour("BrakePressed"), brake);
}

// The gamepad drives while no panel is up; under the pause menu its d-pad and A work the menu,
// and the A that resumes the game does not also brake.
TEST_F(ControlsTest, TheGamepadDrivesAndWorksThePauseMenu) {
  startLevel(2);
  auto* brake = World::find("Canvas/GameUI/BrakePressed")->getComponent<Button>();
  ok("key Pad A down");
  EXPECT_TRUE(brake->pressed && tc->isBraking) << "A is the brake while driving";
  EXPECT_EQ(UIFocus::current(), nullptr) << "and shows no focus";
  ok("key Pad A up");
  EXPECT_FALSE(brake->pressed);
  ok("key Escape down");  // the pad's B is the back key
  ok("key Escape up");
  ok("seconds 0.15");
  ASSERT_TRUE(shows("PausePopUp"));
  ok("key Pad Down down");
  ok("key Pad Down up");
  ASSERT_NE(UIFocus::current(), nullptr) << "the first d-pad press shows the focus on the menu";
  // The limit of eight presses makes a button that cannot be reached fail at the check below
  // instead of looping forever.
  for (int i = 0; i < 8 && UIFocus::current()->gameObject()->name != "pResume"; ++i) {
    ok("key Pad Up down");
    ok("key Pad Up up");
  }
  ASSERT_EQ(UIFocus::current()->gameObject()->name, "pResume");
  ok("key Pad A down");
  // A is still held during these frames, after the menu has closed. The brake must not take up a
  // press that began on the menu; a release and a new press are needed first.
  ok("frames 3");
  EXPECT_FALSE(shows("PausePopUp"));
  EXPECT_EQ(Time::timeScale, 1.f);
  EXPECT_FALSE(brake->pressed) << "the A that resumed is the menu's";
  ok("key Pad A up");
  ok("key Pad A down");
  EXPECT_TRUE(brake->pressed) << "the next A brakes again";
  ok("key Pad A up");
}
