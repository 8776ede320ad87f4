// Trains, signals, switches, spawners and crashes.
#include "manage_train/AI_Spawn.h"
#include "manage_train/SignalHelpManager.h"
#include "manage_train/SignalManagerPaperTrain.h"
#include "manage_train/SwitchCollision.h"
#include "manage_train/SwithchManager.h"
#include "manage_train_fixture.h"
#include "platform/audio.h"
#include "platform/object.h"
#include "platform/physics/physics3d.h"
#include "platform/render.h"

namespace {
// The index follows the order findObjectsOfType returns, and at() throws when a level has too few
// signals instead of reading past the end.
SignalManagerPaperTrain* signalNo(size_t i) { return World::findObjectsOfType<SignalManagerPaperTrain>().at(i); }
}  // namespace

TEST_F(ManageTrainTest, TwoKindsOnOneSpawnPointShareTheLevelsCountAndBothStop) {
  startLevel(1);
  auto* spawn = World::find("Spawn1")->getComponent<AI_Spawn>();
  // Drops the calls already scheduled at loading, so that the ones Awake schedules below are the
  // only ones counted.
  spawn->cancelInvoke();
  lm->train_count = 0;
  lm->total_train = 3;
  spawn->small_Train = spawn->large_Train = nullptr;  // count the calls only
  spawn->is_smallTrain = spawn->is_largeTrain = true;
  spawn->small_train_time = 4;
  spawn->large_train_time = 6;
  // Run by hand once the kinds, intervals and total above are set, since it schedules the calls
  // from them.
  spawn->Awake();
  // Calls at 1 s (both), 5 s (small: the third), 7 s (large: fourth, stops), 9 s (small: stops).
  play("seconds 6");
  EXPECT_EQ(lm->train_count, 3);
  // The count has reached the total of 3, yet both kinds are still scheduled: a kind stops at its
  // own next call, the one that takes the count past the total.
  EXPECT_TRUE(spawn->isInvoking("GenerateLargeTrain"));
  play("seconds 1.5");
  EXPECT_FALSE(spawn->isInvoking("GenerateLargeTrain"));
  EXPECT_TRUE(spawn->isInvoking("GenerateSmallTrain"));
  play("seconds 2");
  EXPECT_FALSE(spawn->isInvoking("GenerateSmallTrain"));
  // Each kind overshoots the total by one call, so a total of 3 ends at 3 + 2 = 5.
  EXPECT_EQ(lm->train_count, 5);
}

TEST_F(ManageTrainTest, ARedSignalHoldsTheTrainAndATapLetsItGo) {
  startLevel(1);
  SignalManagerPaperTrain* s = signalNo(0);
  // No train may be on the track yet, so the empty check has to come before the index.
  ASSERT_TRUE(runUntil([] { return !engines().empty() && !engines()[0]->TrainStart; }, 20));
  AddForce* engine = engines()[0];
  auto* audio = engine->gameObject()->getComponent<AudioSource>();
  EXPECT_EQ(audio->clip, "brake") << "brakes and horn on entering a red signal";
  Vec3 held = engine->transform().position();
  play("seconds 7");
  // Compared exactly: a held train may not creep at all. The 7 s also outlast the 6 s after which
  // the engine sound returns.
  EXPECT_EQ(engine->transform().position(), held);
  EXPECT_EQ(audio->clip, "engine_idle") << "the engine sound again 6 s later";
  s->OnTap();
  // SignalOff true means red, so this tap has turned the signal green.
  EXPECT_FALSE(s->SignalOff);
  play("frames 1");
  EXPECT_TRUE(engine->TrainStart) << "moving again in the next physics step";
  // Tapped red again while the engine still stands in its volume: held, without a new horn.
  s->OnTap();
  play("frames 1");
  EXPECT_FALSE(engine->TrainStart);
  // A second braking would have set the clip to "brake" again.
  EXPECT_EQ(audio->clip, "engine_idle");
}

TEST_F(ManageTrainTest, SwitchTapsOpenBranchTwoAndWaitWhileATrainIsOnASwitch) {
  startLevel(3);
  auto* sw = World::findObjectOfType<SwithchManager>();
  ASSERT_NE(sw, nullptr);
  // isSwitch true stands for branch 1, whose track is the enabled one at the start.
  EXPECT_TRUE(sw->isSwitch);
  EXPECT_TRUE(sw->track1->enabled());
  EXPECT_FALSE(sw->track2->enabled());
  EXPECT_TRUE(sw->Help->activeSelf());
  sw->OnTap();
  EXPECT_FALSE(sw->isSwitch) << "the first tap opens branch 2";
  EXPECT_FALSE(sw->Help->activeSelf());
  EXPECT_FALSE(sw->track1->enabled());
  EXPECT_TRUE(sw->track2->enabled());
  EXPECT_TRUE(sw->track2_render->gameObject()->activeSelf());
  EXPECT_FALSE(sw->track1_render->gameObject()->activeSelf());
  // inStay is static, so one flag speaks for the switches of the whole level.
  ASSERT_TRUE(runUntil([] { return SwitchCollision::inStay; }, 30));
  sw->OnTap();
  EXPECT_FALSE(sw->isSwitch) << "ignored while a train is on the switch";
  ASSERT_TRUE(runUntil([] { return !SwitchCollision::inStay; }, 30));
  sw->OnTap();
  EXPECT_TRUE(sw->isSwitch) << "taps work again once the last car has left";
}

TEST_F(ManageTrainTest, ATrainRemovedOnASwitchDoesNotLockTheSwitches) {
  startLevel(3);
  auto* sw = World::findObjectOfType<SwithchManager>();
  sw->OnTap();
  ASSERT_TRUE(runUntil([] { return SwitchCollision::inStay; }, 30));
  // Destroying the engine's parent takes the whole train away while it is on the switch, so its
  // cars do not roll out of the volume.
  for (AddForce* e : engines()) World::destroy(e->gameObject()->parent());
  // Gives the removal time to take effect before the flag is read.
  play("frames 2");
  EXPECT_FALSE(SwitchCollision::inStay);
  sw->OnTap();
  // The first tap had set isSwitch to false, so true here shows that the second one was accepted.
  EXPECT_TRUE(sw->isSwitch);
}

TEST_F(ManageTrainTest, ACrashFreezesEveryTrainAndEndsTheLevelForGood) {
  startLevel(4);
  for (size_t i = 0; i < 2; ++i) signalNo(i)->OnTap();  // both lines open: they meet at the crossing
  ASSERT_TRUE(runUntil([] { return AddForce::Traincrash; }, 40));
  EXPECT_TRUE(shows("Canvas/LevelFail"));
  // Game time still runs, so the trains below stand still because of the crash and not because the
  // clock stopped.
  EXPECT_EQ(Time::timeScale, 1.f);
  std::vector<std::pair<AddForce*, Vec3>> at;
  // Takes the cars as well as the engines. The pointers are used again after 20 s, so this relies
  // on crashed trains staying in the scene.
  for (AddForce* a : World::findObjectsOfType<AddForce>()) at.push_back({a, a->transform().position()});
  int sent = lm->train_count;
  // At 0.2 units a frame, 200 frames would carry a rolling train about 40 units, so a missed
  // freeze shows clearly.
  play("seconds 20");
  for (auto& [car, p] : at) EXPECT_EQ(car->transform().position(), p) << car->gameObject()->path();
  EXPECT_EQ(lm->train_count, sent) << "no train is sent after a crash";
  EXPECT_TRUE(AddForce::Traincrash);
  // Forces the count of arrivals up to the level's total, which leaves the crash as the reason not
  // to complete.
  lm->Train_reached_count = lm->total_train;
  lm->CheckForLC();
  EXPECT_FALSE(shows("Canvas/LevelComplete")) << "a failed level never completes";
  // The back key does nothing on the fail screen.
  play("key Escape down");
  play("key Escape up");
  EXPECT_FALSE(shows("Canvas/Pause"));
  EXPECT_EQ(Time::timeScale, 1.f);
}

TEST_F(ManageTrainTest, ATrainSentIntoAnObstacleCrashes) {
  startLevel(3);  // the switch starts on the blocked branch
  ASSERT_TRUE(runUntil([] { return AddForce::Traincrash; }, 30));
  EXPECT_TRUE(shows("Canvas/LevelFail"));
  Vec3 rock = World::find("Obstacle1")->transform.position();
  // Starts huge so that finding no engine at all fails the check below.
  float nearest = 1e9f;
  for (AddForce* e : engines()) nearest = std::min(nearest, glm::distance(e->transform().position(), rock));
  EXPECT_LT(nearest, 3.f) << "the first train stopped at the obstacle";
}

TEST_F(ManageTrainTest, TheSignalHintSlowsTheGameOnceUntilAGreenSignalIsTappedRed) {
  startLevel(2);
  auto* hint = SignalHelpManager::instance;
  ASSERT_NE(hint, nullptr);
  // The limit of 10 s is game time, which passes slowly once the hint acts; the condition is
  // tested before each frame, so the wait ends there.
  ASSERT_TRUE(runUntil([] { return Time::timeScale < 0.1f; }, 10));
  EXPECT_TRUE(hint->greenButton->gameObject()->activeSelf());
  EXPECT_FALSE(hint->help1->activeSelf());
  EXPECT_FALSE(hint->gameObject()->getComponent<BoxCollider>()->enabled()) << "it fires once";
  // Boost pressed and released during the hint leaves normal speed.
  ok("press Boost");
  EXPECT_EQ(Time::timeScale, 1.f);
  // Puts the slow motion back by hand, since the boost has already restored normal speed and the
  // effect of the tap would not show.
  Time::timeScale = 0.05f;
  SignalManagerPaperTrain* green = nullptr;
  for (auto* s : World::findObjectsOfType<SignalManagerPaperTrain>())
    if (!s->SignalOff) green = s;
  ASSERT_NE(green, nullptr);
  // This signal is green, so the tap turns it red, which is what closes the hint.
  green->OnTap();
  EXPECT_EQ(Time::timeScale, 1.f);
  EXPECT_FALSE(hint->greenButton->gameObject()->activeSelf());
}
