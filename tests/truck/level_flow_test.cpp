// The truck level's controller: progress and coins, the rating request of even levels, the
// steering modes and hazard lights, pause, and what the time scale is when a screen is left.
#include "platform/audio.h"
#include "platform/physics/vehicle_controls.h"
#include "platform/store.h"
#include "platform/system.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "truck/Timer_Script.h"
#include "truck_fixture.h"

namespace {
// The path has to name an object that exists and carries an Image, since both lookups are used as
// they come.
Color colorOf(const std::string& path) { return World::resolvePath(path)->getComponent<Image>()->color; }
}  // namespace

// Sets stored progress against the level just completed. "levels" only moves up: 7 stored and
// level 3 completed leaves 7, while level 8 raises it to 8. The award in "coins" is paid for a
// repeated level too, 1000 for level 3.
TEST_F(TruckTest, CompletingAnEarlierLevelKeepsTheHighestAndStoresItsCoins) {
  struct Case {
    int stored, level, after, coins;
  };
  for (Case c : {Case{7, 3, 7, 1000}, Case{7, 8, 8, 4500}, Case{0, 1, 1, 1000}, Case{9, 10, 10, 5000}}) {
    SCOPED_TRACE(c.level);
    startLevel(c.level);
    // Written after startLevel, which opens the game anew, and before the completion that weighs
    // it against the level played.
    Prefs::setInt("levels", c.stored);
    int balance = Prefs::getInt("totalCoins");
    gm->levelcomplete_fn();
    EXPECT_EQ(Prefs::getInt("levels"), c.after);
    EXPECT_EQ(Prefs::getInt("coins"), c.coins);
    EXPECT_EQ(Prefs::getInt("totalCoins"), balance) << "the truck mode keeps no balance";
    EXPECT_TRUE(shows("Canvas/levelcomplete_panel"));
    EXPECT_EQ(World::resolvePath("levelcoinsearned")->getComponent<Text>()->text, std::to_string(c.coins));
    // Closes this case's game before the next one opens. GoogleTest calls TearDown once more after
    // the body, so it has to bear a second call.
    TearDown();
  }
}

TEST_F(TruckTest, EvenLevelsCompleteThroughRateUsOrLaterStillSlowed) {
  for (const char* answer : {"rateus", "later"}) {
    SCOPED_TRACE(answer);
    startLevel(4);
    closeInstructions();
    gm->rateusdisplay();
    EXPECT_TRUE(shows("Canvas/rateuspanel"));
    EXPECT_FALSE(shows("Canvas/gameplay_panel"));
    // Ten times the 0.00001 of an instruction screen. EXPECT_FLOAT_EQ allows a few units in the
    // last place, not a fixed margin, so it tells the two apart even this close to zero.
    EXPECT_FLOAT_EQ(Time::timeScale, 0.0001f);
    ok(std::string("press ") + answer);
    EXPECT_TRUE(shows("Canvas/levelcomplete_panel"));
    EXPECT_FALSE(shows("Canvas/rateuspanel"));
    EXPECT_FLOAT_EQ(Time::timeScale, 0.0001f);
    EXPECT_EQ(Prefs::getInt("levels"), 4);
    if (std::string(answer) == "rateus") {
      EXPECT_NE(SystemServices::lastOpened().find("store"), std::string::npos);
    }
    // Pressed while the scale is still 0.0001. Two frames add next to no game time, so the restart
    // cannot wait on scaled seconds.
    ok("press restart");
    ok("frames 2");
    // The level starts again, frozen by its own instruction screen until that is closed.
    EXPECT_EQ(World::activeSceneName(), "TruckLevel");
    EXPECT_TRUE(shows("levels_instruction/Ins4"));
    closeInstructions();
    EXPECT_FLOAT_EQ(Time::timeScale, 1.f);
    TearDown();
  }
}

TEST_F(TruckTest, HomeOpensTheMenusAtFullSpeedFromAnySlowedScreen) {
  // From the complete screen of an even level (reached at 0.0001) and from an instruction freeze.
  for (bool rating : {true, false}) {
    SCOPED_TRACE(rating);
    // Level 6 is even and goes through the rating request; level 5 is left under its instruction
    // screen, which gives the second slowed scale.
    startLevel(rating ? 6 : 5);
    if (rating) {
      closeInstructions();
      gm->rateusdisplay();
      ok("press later");
    } else {
      // Shows that the game really is slowed here; without it the check for full speed after
      // leaving would prove nothing.
      EXPECT_FLOAT_EQ(Time::timeScale, 0.00001f);
    }
    gm->inlevelscenebtn("Home");
    ok("frames 2");
    // The menu is found by its place in the build list, the third entry, so reordering that list
    // changes what this expects.
    EXPECT_EQ(World::activeSceneName(), World::buildList().scenes[2]);
    EXPECT_FLOAT_EQ(Time::timeScale, 1.f);
    TearDown();
  }
}

TEST_F(TruckTest, TheFirstOutcomeWins) {
  // A rig that rolls into the finish after failing gets no rating request over the fail screen.
  startLevel(2);
  closeInstructions();
  // The failure comes first, and both later calls must then do nothing: no panel, no slowing to
  // 0.0001 and no progress written.
  gm->levelfail_fn();
  gm->rateusdisplay();
  gm->levelcomplete_fn();
  EXPECT_TRUE(shows("Canvas/levelfailed_panel"));
  EXPECT_FALSE(shows("Canvas/rateuspanel"));
  EXPECT_FALSE(shows("Canvas/levelcomplete_panel"));
  EXPECT_FLOAT_EQ(Time::timeScale, 1.f);
  EXPECT_EQ(Prefs::getInt("levels"), 0);
  TearDown();
  // The clock running out under the rating request does not fail a level that reached the finish.
  startLevel(2);
  closeInstructions();
  gm->rateusdisplay();
  // A count below 1 already reads as zero on the clock, so it would fail an open level within a
  // frame, even though the rating request has all but stopped time.
  World::findObjectOfType<Timer_Script>()->Count = 0.5f;
  ok("frames 3");
  EXPECT_FALSE(shows("Canvas/levelfailed_panel"));
  ok("press later");
  EXPECT_TRUE(shows("Canvas/levelcomplete_panel"));
}

TEST_F(TruckTest, ThreePressesOfTheSteeringButtonComeBackToButtons) {
  startLevel(1);
  closeInstructions();
  auto* vc = World::findObjectOfType<VehicleControls>();
  struct Mode {
    bool tilt, wheel, hint, buttons;
  };
  // Each row is the state after one more press, starting from the buttons: tilt, wheel, buttons.
  // The mode carries over from row to row, so their order matters. The hint belongs to tilt alone.
  for (Mode m : {Mode{true, false, true, false}, Mode{false, true, false, false}, Mode{false, false, false, true}}) {
    ok("press controlswithch");
    EXPECT_EQ(vc->tiltSteering, m.tilt);
    EXPECT_EQ(vc->wheelSteering, m.wheel);
    EXPECT_EQ(shows("titltins"), m.hint);
    EXPECT_EQ(shows("steeringWheel"), m.wheel);
    EXPECT_EQ(shows("buttonSteering"), m.buttons);
  }
}

// The static flag, both sets of lights and the button's colour have to change together, so each
// press is checked on all of them.
TEST_F(TruckTest, HazardLightsPressedTwiceEndOffWithTheButtonWhite) {
  startLevel(2);
  closeInstructions();
  ok("press doubleindicator_fn");
  EXPECT_TRUE(GameManager::godoubel);
  EXPECT_TRUE(gm->doubleindicator->activeSelf());
  EXPECT_TRUE(gm->doubleindicator2->activeSelf()) << "level 2's second set follows";
  EXPECT_EQ(colorOf("doubleindicator_fn"), gm->secondary);
  ok("press doubleindicator_fn");
  EXPECT_FALSE(GameManager::godoubel);
  EXPECT_FALSE(gm->doubleindicator->activeSelf());
  EXPECT_FALSE(gm->doubleindicator2->activeSelf());
  EXPECT_EQ(colorOf("doubleindicator_fn"), Color(1, 1, 1, 1));
}

TEST_F(TruckTest, PauseFreezesRigAndClockAndResumeRestores) {
  startLevel(1);
  closeInstructions();
  // The throttle key stays down through the whole pause, so a rig that still took input or steps
  // would be seen to move.
  ok("key W down");
  ok("seconds 2");
  ok("press reverse");
  EXPECT_TRUE(gm->reversebeep->isPlaying());
  ok("press pause");
  EXPECT_FALSE(gm->reversebeep->isPlaying()) << "no beep behind the pause screen";
  EXPECT_FLOAT_EQ(Time::timeScale, 0.f);
  auto* clock = World::findObjectOfType<Timer_Script>();
  float count = clock->Count;
  Vec3 p = gm->trailor->children()[0]->transform.position();
  ok("seconds 2");
  // Compared exactly, with no tolerance: at scale 0 nothing may advance, unlike an instruction
  // screen, where the clock still creeps.
  EXPECT_EQ(clock->Count, count);
  EXPECT_EQ(gm->trailor->children()[0]->transform.position(), p);
  ok("press resume");
  EXPECT_FLOAT_EQ(Time::timeScale, 1.f);
  // Reverse is still selected, so the beep comes back with the game; choosing drive is what ends
  // it below.
  EXPECT_TRUE(gm->reversebeep->isPlaying());
  ok("key W up");
  ok("press drive");
  EXPECT_FALSE(gm->reversebeep->isPlaying());
}

TEST_F(TruckTest, ASceneOpenedWithoutTheMenuPlaysLevelOne) {
  // Level 0 stands for no choice made in the menu; the scene has to turn it into 1 and write that
  // back to lvlnumber.
  startLevel(0);
  EXPECT_EQ(MM_Manager::lvlnumber, 1);
  EXPECT_TRUE(shows("levels/Level1"));
  EXPECT_TRUE(shows("trailor"));
  ok("frames 1");
  // Level 1 starts with 170 seconds; the tolerance leaves room for the frame just run.
  EXPECT_NEAR(World::findObjectOfType<Timer_Script>()->Count, 170, 0.1);
}
