// Junctions switch when the engine is inside their volume and the driver chose their side;
// signals turn green when crossing traffic passes their enabler.
#include "driving/GreenSignalEnabler.h"
#include "driving/SignalManager.h"
#include "driving/TrackChanger.h"
#include "driving/TurnManager.h"
#include "driving_fixture.h"
#include "platform/physics/physics3d.h"

// Checks which track of a junction and which lamp of a signal is on after trigger events, mostly
// by calling the handlers directly instead of driving. A TurnManager keeps in isActive whether the
// engine is inside, while the driver's choice is held by tc. The tracks are switched when a frame
// runs and finds both in agreement, so tests set the two up in either order and then advance
// frames. The last test drives a real train onto a branch.
class SignalsTest : public DrivingTest {
 protected:
  // The first junction found that branches to that side, or null if the level has none.
  TurnManager* junction(turnmode side) {
    for (TurnManager* t : World::findObjectsOfType<TurnManager>())
      if (t->_turn == side) return t;
    return nullptr;
  }
  Collider* engine() { return tm->gameObject()->getComponent<Collider>(); }
  // Asks for both halves of the switch, so a junction with both tracks on, or both off, does not
  // count as switched.
  static bool switched(TrackChanger* c) { return c->NewTrack->enabled() && !c->CurrentTrack->enabled(); }
};

TEST_F(SignalsTest, EveryJunctionStartsOnItsThroughRoute) {
  startLevel(12);
  auto all = World::findObjectsOfType<TrackChanger>();
  // Without this the loop would pass on a level that has no junctions.
  ASSERT_FALSE(all.empty());
  for (TrackChanger* c : all) {
    EXPECT_TRUE(c->CurrentTrack->enabled());
    EXPECT_FALSE(c->NewTrack->enabled());
  }
}

TEST_F(SignalsTest, OnlyTheChosenSideSwitchesAndTheSwitchIsFinal) {
  startLevel(3);  // its first junction branches left
  TurnManager* left = junction(turnmode::LEFT);
  ASSERT_NE(left, nullptr);
  left->OnTriggerEnter(engine());
  ASSERT_TRUE(left->isActive);
  // The wrong side, with the engine already inside: isActive alone must not switch the track.
  tc->TurnRight();
  ok("frames 2");
  EXPECT_FALSE(switched(left->_trackChanger));
  tc->TurnLeft();
  ok("frames 1");
  EXPECT_TRUE(switched(left->_trackChanger));
  // Takes away both conditions, the choice and the engine, to show that neither has to last once
  // the track is switched.
  tc->TurnNone();
  left->OnTriggerExit(engine());
  ok("frames 1");
  EXPECT_FALSE(left->isActive);
  EXPECT_TRUE(switched(left->_trackChanger)) << "no switching back";
}

TEST_F(SignalsTest, AChoiceMadeEarlierSwitchesAsSoonAsTheEngineArrives) {
  startLevel(2);
  TurnManager* right = junction(turnmode::RIGHT);
  ASSERT_NE(right, nullptr);
  tc->TurnRight();
  right->OnTriggerEnter(engine());
  ok("frames 1");
  EXPECT_TRUE(switched(right->_trackChanger));
}

TEST_F(SignalsTest, OnlyTheEngineActivatesAVolumeAndNoneNeverSwitches) {
  startLevel(2);
  TurnManager* right = junction(turnmode::RIGHT);
  // Any collider that is not the engine's will do; this one is simply at hand in the level.
  Collider* untagged = World::find("OverspeedTrigger")->getComponent<Collider>();
  right->OnTriggerEnter(untagged);
  EXPECT_FALSE(right->isActive);
  right->_turn = turnmode::NONE;
  right->OnTriggerEnter(engine());
  // Writes both turn values straight into the controller, so a junction set to NONE is tried
  // against either side.
  for (int v : {-1, 1}) {
    tc->turnVal = v;
    ok("frames 1");
  }
  EXPECT_FALSE(switched(right->_trackChanger));
}

TEST_F(SignalsTest, CrossingTrafficReleasesTheSignalForGood) {
  startLevel(4);
  auto* enabler = World::find("GreenSignalEnabler1")->getComponent<GreenSignalEnabler>();
  SignalManager* signal = enabler->_signal;
  EXPECT_TRUE(signal->Red->activeSelf());
  EXPECT_FALSE(signal->Green->activeSelf());
  enabler->OnTriggerEnter(engine());
  EXPECT_TRUE(signal->Red->activeSelf()) << "only crossing traffic releases it";
  auto* crossing = World::find("CrossingTrain1")->getComponent<Collider>();
  // The tag sets the crossing train apart from the engine refused above, so the test makes sure of
  // it first.
  ASSERT_TRUE(crossing->gameObject()->compareTag("Obstacle"));
  enabler->OnTriggerEnter(crossing);
  EXPECT_FALSE(signal->Red->activeSelf());
  EXPECT_TRUE(signal->Green->activeSelf());
  // A second pass must leave the lamp green rather than toggle it back.
  enabler->OnTriggerEnter(crossing);
  EXPECT_TRUE(signal->Green->activeSelf());
}

TEST_F(SignalsTest, TheTrainRunsOntoTheBranchThatWasSwitchedOn) {
  startLevel(2);  // branch right at the first junction
  TurnManager* right = junction(turnmode::RIGHT);
  RailPiece* branch = right->_trackChanger->NewTrack->gameObject()->getComponent<RailPiece>();
  tc->TurnRight();
  tc->scrollbar->setValue(1);
  double t0 = Time::time;
  // True once the branch is among the rail pieces under the train. The loop below asks every ten
  // frames and gives up after 60 s of game time.
  auto on = [&] {
    auto under = consist()->piecesUnder();
    return std::find(under.begin(), under.end(), branch) != under.end();
  };
  while (!on() && Time::time - t0 < 60) ok("frames 10");
  EXPECT_TRUE(on());
  EXPECT_FALSE(gm()->isGameOver);
}
