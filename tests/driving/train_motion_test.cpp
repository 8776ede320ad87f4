// Train motion: torque and drag from the throttle, the shown speed, wheel brakes, track triggers,
// obstacles and barricades, and the end station's unlocks.
#include "driving/TurnManager.h"
#include "driving/WheelManager.h"
#include "driving_fixture.h"
#include "platform/physics/physics3d.h"
#include "platform/store.h"

// Checks how levers, brakes and track events act on the player's train. Many tests set a few
// fields and call one update by hand, so that the effect of a single step can be read: FixedUpdate
// takes in the lever and sets the body's drag, LateUpdate adds the wheels' torque and works out
// the shown speed. The others drive through console frames to check stopping, crashing, leaving a
// trigger volume and equal pull at different frame rates. Torque adds up in accTorque_ until it is
// cleared, so tests that read it by hand empty it first.
class TrainMotionTest : public DrivingTest {
 protected:
  // Passes over objects of that name that have no collider, and returns null if none is left.
  Collider* trigger(const std::string& name) {
    for (GameObject* o : World::allObjects(true))
      if (o->name == name)
        if (auto* c = o->getComponent<Collider>()) return c;
    return nullptr;
  }
  // The drive torque turns the wheels about their x axis, so that component is enough; its sign
  // gives the direction.
  float wheelTorque(int i = 0) { return tm->wheelBody[size_t(i)]->accTorque_.x; }
  void clearTorque() {
    for (Rigidbody* w : tm->wheelBody) w->accTorque_ = Vec3(0);
  }
};

TEST_F(TrainMotionTest, TheThrottleSetsTheBodyDragAndTheFrameTorque) {
  startLevel(2);
  // Forward torque is the lever times 20000, so half a lever gives 10000; full lever in reverse
  // gives -40000, twice the forward pull. Drag is one minus the lever: 1 gives 0, 0.5 gives 0.5
  // and 0 gives 1.
  struct Case {
    float lever;
    bool reverse;
    float torque, drag;
  } cases[] = {{1, true, -40000, 0}, {0.5f, false, 10000, 0.5f}, {0, false, 0, 1}, {1, false, 20000, 0}};
  Rigidbody* body = tm->gameObject()->getComponent<Rigidbody>();
  for (auto& c : cases) {
    tc->scrollbar->setValue(c.lever);
    tm->isReverse = c.reverse;
    // FixedUpdate has to come first, since LateUpdate pushes with the lever value it took in.
    // Clearing in between leaves just the torque of the one LateUpdate.
    tm->FixedUpdate();
    clearTorque();
    tm->LateUpdate();
    EXPECT_FLOAT_EQ(wheelTorque(), c.torque) << c.lever << (c.reverse ? " reverse" : "");
    EXPECT_FLOAT_EQ(body->drag, c.drag);
  }
}

TEST_F(TrainMotionTest, BrakingDropsTheLeversButKeepsTheLastThrottleTorque) {
  startLevel(2);
  tc->scrollbar->setValue(1);
  tc->Dashboard_Scrollbar->setValue(1);
  // Stores the full lever in speedSlider before the brake goes on.
  tm->FixedUpdate();
  tc->isBraking = true;
  tm->FixedUpdate();
  EXPECT_EQ(tc->scrollbar->value, 0.f);
  EXPECT_EQ(tc->Dashboard_Scrollbar->value, 0.f);
  // The stored throttle outlives the levers, which is why LateUpdate below still adds 1 x 20000
  // while braking.
  EXPECT_EQ(tm->speedSlider, 1.f);
  clearTorque();
  tm->LateUpdate();
  EXPECT_FLOAT_EQ(wheelTorque(), 20000);
}

TEST_F(TrainMotionTest, TheFirstLevelKeepsPushingOnceTheLeverMoved) {
  startLevel(1);
  ASSERT_TRUE(tm->isLevel1);
  clearTorque();
  tm->FixedUpdate();
  // With the lever untouched, the first level does not push yet.
  EXPECT_FLOAT_EQ(wheelTorque(), 0);
  tc->scrollbar->setValue(1);
  tm->FixedUpdate();
  // Back to zero after one step at full lever. onlyOnce has been set by then, so FixedUpdate goes
  // on adding the full 20000.
  tc->scrollbar->setValue(0);
  clearTorque();
  tm->FixedUpdate();
  EXPECT_TRUE(tm->onlyOnce);
  EXPECT_FLOAT_EQ(wheelTorque(), 20000);
}

TEST_F(TrainMotionTest, TheShownSpeedIsTheWheelSpeedTruncatedTimesFive) {
  startLevel(2);
  gm()->isGameOver = true;  // no throttle torque: only the speed is read
  // The fraction is dropped before the multiplication: 12.9 becomes 12 and shows 60, where 12.9 x
  // 5 would have given 64. Likewise 0.9 shows 0, and 31.2 shows 31 x 5 = 155.
  for (auto [v, shown] : {std::pair{12.9f, 60}, {0.9f, 0}, {31.2f, 155}}) {
    tm->wheelBody[0]->velocity_ = Vec3(0, 0, v);
    tm->LateUpdate();
    EXPECT_EQ(tm->speed, shown) << v;
    EXPECT_EQ(tc->Speed_text->text, "Speed: " + std::to_string(shown));
  }
}

TEST_F(TrainMotionTest, OverspeedPanicsOnlyAboveOneFifty) {
  startLevel(2);
  Collider* zone = trigger("OverspeedTrigger");
  ASSERT_NE(zone, nullptr);
  // The limit itself does not count as overspeed. The shown speed moves in steps of five, so 155
  // is the next value a train can have.
  tm->speed = 150;
  tm->OnTriggerEnter(zone);
  EXPECT_FALSE(tc->isPanicBrakes);
  tm->speed = 155;
  tm->OnTriggerEnter(zone);
  EXPECT_TRUE(tc->isPanicBrakes);
}

TEST_F(TrainMotionTest, WheelDragFollowsTheBrakeAndThePanic) {
  startLevel(2);
  auto* wheel = tm->wheelBody[0];
  auto* wm = wheel->gameObject()->getComponent<WheelManager>();
  EXPECT_FLOAT_EQ(wheel->maxAngularVelocity, 80);
  // Update is called here outside a frame, so the frame time it multiplies by is set by hand.
  Time::deltaTime = 1.f / 60;
  wheel->drag = 0;
  tc->isBraking = true;
  wm->Update();
  // One frame moves the drag from 0 towards 3 by 1/60 x 0.15 = 0.0025 of the gap, which is 0.0075.
  EXPECT_NEAR(wheel->drag, 0.0075f, 1e-6f);
  tc->isBraking = false;
  tc->isPanicBrakes = true;
  // A drag well above zero shows that releasing the brake clears it at once instead of easing it
  // down.
  wheel->drag = 2;
  wm->Update();
  EXPECT_EQ(wheel->drag, 0.f) << "without the brake the wheel runs free, panic or not";
  // Panic and brake: towards 10 first, then towards 3 in the same frame.
  tc->isBraking = true;
  wheel->drag = 0;
  wm->Update();
  // The panic step gives 10 x 0.005 = 0.05. The brake step then adds (3 - 0.05) x 0.0025, for
  // about 0.0574 in all.
  float panic = 0 + 10 * (1.f / 60 * 0.3f);
  EXPECT_NEAR(wheel->drag, panic + (3 - panic) * (1.f / 60 * 0.15f), 1e-6f);
}

TEST_F(TrainMotionTest, AnObstacleFailsTheLevelOnce) {
  startLevel(2);
  GameObject* rock = World::findWithTag("Obstacle");
  ASSERT_NE(rock, nullptr);
  Collision hit;
  hit.gameObject = rock;
  tm->OnCollisionEnter(hit);
  EXPECT_TRUE(gm()->isGameOver);
  EXPECT_TRUE(shows("LF_PopUp"));
  EXPECT_TRUE(tc->isBraking);
  // Hidden by hand, so that a second failure would show itself by opening the panel again.
  World::find("LF_PopUp")->setActive(false);
  tm->OnCollisionEnter(hit);
  EXPECT_FALSE(shows("LF_PopUp")) << "a second hit does nothing";
}

TEST_F(TrainMotionTest, ABarricadeGoesAfterASecondAndOnlyTheLastHitIsRemembered) {
  startLevel(3);
  std::vector<GameObject*> bars;
  for (GameObject* o : World::allObjects(false))
    if (o->name == "barricade") bars.push_back(o);
  ASSERT_GE(bars.size(), 2u);
  Collision a, b;
  a.gameObject = bars[0];
  b.gameObject = bars[1];
  tm->OnCollisionEnter(a);
  ok("seconds 0.5");
  tm->OnCollisionEnter(b);
  // Brings the time to 1.1 s after the first hit. The call from that hit was due at 1 s and has
  // run; the one from the second hit is due at 1.5 s.
  ok("seconds 0.6");
  EXPECT_TRUE(bars[0]->activeSelf()) << "the first call switches off the last barricade hit";
  EXPECT_FALSE(bars[1]->activeSelf());
  EXPECT_FALSE(gm()->isGameOver) << "a barricade is not an obstacle";
}

TEST_F(TrainMotionTest, TheEndStationStoresTheUnlocks) {
  // The unlocked count only rises: level 2 with 5 unlocked keeps 5, level 3 with 1 gets 3. Every
  // third level up to 15 stores its third as the bonus status, so 9 gives 3. Level 3 also sets
  // UnblockMode and level 6 ManageTrainMode. Level 17 ends as if it were the first: it unlocks 1
  // and leads on to level 2.
  struct Case {
    int level, unlockedBefore;
    int unlockedAfter, bonus, unblock, manage, nextLevel;
  } cases[] = {
      {2, 5, 5, 0, 0, 0, 3},    {3, 1, 3, 1, 1, 0, 4},     {6, 6, 6, 2, 0, 1, 7},    {9, 3, 9, 3, 0, 0, 10},
      {12, 0, 12, 4, 0, 0, 13}, {15, 20, 20, 5, 0, 0, 16}, {16, 4, 16, 0, 0, 0, 17}, {17, 0, 1, 0, 0, 0, 2},
  };
  startLevel(2);
  for (auto& c : cases) {
    // endStation leaves the game over and a sequence running, so each case begins from a fresh
    // load.
    ok("load Level2");
    ok("frames 1");
    for (const char* k : {"bonusLevelStatus", "UnblockMode", "ManageTrainMode"}) Prefs::setInt(k, 0);
    Prefs::setInt("UnloackedLevelsCount", c.unlockedBefore);
    // Set after the load, so one scene serves for all the level numbers in the table.
    GameEnums1::iCurrentLevel = c.level;
    // Taken from instance because the load above has replaced the train that tm was set to.
    TrainManager::instance->endStation();
    EXPECT_EQ(Prefs::getInt("UnloackedLevelsCount"), c.unlockedAfter) << c.level;
    EXPECT_EQ(Prefs::getInt("bonusLevelStatus"), c.bonus) << c.level;
    EXPECT_EQ(Prefs::getInt("UnblockMode"), c.unblock) << c.level;
    EXPECT_EQ(Prefs::getInt("ManageTrainMode"), c.manage) << c.level;
    EXPECT_EQ(GameEnums1::iCurrentLevel, c.nextLevel) << c.level;
    EXPECT_TRUE(gm()->isGameOver);
    EXPECT_TRUE(LevelManager::instance->isSequenceRunning("OnLevelComplete"));
  }
}

TEST_F(TrainMotionTest, ReplayingLevelThreeSetsTheBonusStatusBackToOne) {
  startLevel(3);
  Prefs::setInt("bonusLevelStatus", 4);
  tm->endStation();
  // The bonus status is simply assigned, so it can go down, unlike the unlocked count.
  EXPECT_EQ(Prefs::getInt("bonusLevelStatus"), 1);
}

TEST_F(TrainMotionTest, AFailedLevelIsNotCompletedByTheEndStation) {
  startLevel(5);
  Prefs::setInt("UnloackedLevelsCount", 2);
  int coins = Prefs::getInt("totalCoins");
  Collision hit;
  hit.gameObject = World::findWithTag("Obstacle");
  tm->OnCollisionEnter(hit);
  tm->OnTriggerEnter(trigger("EndStation"));
  // Long enough for both completion panels, which come up within about 5.3 s of a station that
  // counts.
  ok("seconds 6");
  EXPECT_EQ(Prefs::getInt("UnloackedLevelsCount"), 2);
  EXPECT_EQ(Prefs::getInt("totalCoins"), coins);
  EXPECT_EQ(GameEnums1::iCurrentLevel, 5);
  EXPECT_TRUE(shows("LF_PopUp"));
  EXPECT_FALSE(shows("LC_PopUp"));
  EXPECT_FALSE(shows("NextLevelPopUp"));
}

TEST_F(TrainMotionTest, TriggersOnTheTrackReachTheDriverControls) {
  startLevel(2);
  tm->OnTriggerEnter(trigger("applybreakscollider"));
  EXPECT_TRUE(shows("applyBreaksText"));
  // One press from the starting view leads to the cab. The trigger must bring the count back to 0
  // and put the dashboard away.
  tc->CameraCheck();  // cab view
  tm->OnTriggerEnter(trigger("CamEffectTrigger"));
  EXPECT_EQ(tc->camCount, 0);
  EXPECT_FALSE(shows("Canvas/Dashboard"));
  tc->camCount = 2;
  tm->OnTriggerEnter(trigger("CamEffectTrigger"));
  EXPECT_EQ(tc->camCount, 2) << "only the cab view is left at a camera effect";
}

TEST_F(TrainMotionTest, FullThrottleReachesOverspeedOnTheLineAndTheBrakeStopsTheTrain) {
  startLevel(16, 8);  // the heaviest train
  tc->TurnRight();    // the route's first junction branches right
  tc->scrollbar->setValue(1);
  double t0 = Time::time;
  while (tm->speed <= 150 && Time::time - t0 < 40) ok("frames 10");
  EXPECT_GT(tm->speed, 150) << "after " << Time::time - t0 << " s";
  EXPECT_LE(tm->speed, 200) << "the wheels' top speed caps it";
  tc->scrollbar->setValue(0);
  // Lets a FixedUpdate take in the zero lever before the brake goes on. Braking keeps the last
  // throttle it read, so without these frames the train would brake against full torque.
  ok("frames 3");
  tc->BrakePressed();
  float from = tm->dist;
  double t1 = Time::time;
  while (tm->speed > 0 && Time::time - t1 < 30) ok("frames 10");
  EXPECT_EQ(tm->speed, 0);
  // Measured from the moment the brake was pressed, in the units of tm->dist.
  EXPECT_LT(tm->dist - from, 300.f);
}

TEST_F(TrainMotionTest, ACrashStopsTheTrainAtTheObstacleAndHoldsItThere) {
  startLevel(2);  // straight on at the first junction runs into the rockfall
  tc->TurnNone();
  tc->scrollbar->setValue(1);
  for (int i = 0; i < 60 * 90 && !gm()->isGameOver; ++i) ok("frames 1");
  ASSERT_TRUE(shows("LF_PopUp"));
  // The level may hold several rockfalls, so the search below keeps the obstacle of that name
  // nearest to the train, taken to be the one it hit.
  GameObject* rock = nullptr;
  for (GameObject* o : World::allObjects(true))
    if (o->compareTag("Obstacle") && o->name.rfind("Rockfall", 0) == 0 &&
        (!rock || glm::distance(o->transform.position(), tm->transform().position()) <
                      glm::distance(rock->transform.position(), tm->transform().position())))
      rock = o;
  ASSERT_NE(rock, nullptr);
  Vec3 hit = tm->transform().position();
  EXPECT_EQ(consist()->speed(), 0.f) << "the train stops where it met the rockfall";
  // Neither the lever nor a released brake moves a wrecked train on.
  tc->BrakeReleased();
  tc->scrollbar->setValue(1);
  // Ample time for a train at full lever to pull away if the crash did not hold it.
  ok("seconds 4");
  EXPECT_LT(glm::distance(tm->transform().position(), hit), 0.05f);
  EXPECT_EQ(tm->speed, 0);
  EXPECT_FALSE(consist()->atBufferStop()) << "it never reached the buffer stop beyond the rockfall";
  // The distance from the engine's position to the rock along the train's heading; any sideways
  // offset drops out.
  float nose = glm::dot(rock->transform.position() - tm->transform().position(), consist()->heading());
  EXPECT_LT(nose, 14.f) << "the engine stands against the rockfall";
}

TEST_F(TrainMotionTest, ATriggerSeesTheTrainLeaveWithItsLastWagon) {
  startLevel(2);
  tc->TurnRight();
  tc->scrollbar->setValue(1);
  GameObject* volume = World::resolvePath("Junctions/Junction1/JunctionTrigger", false);
  ASSERT_NE(volume, nullptr);
  auto* turn = volume->getComponent<TurnManager>();
  ASSERT_NE(turn, nullptr);
  bool entered = false;
  for (int i = 0; i < 60 * 60; ++i) {
    ok("frames 1");
    bool active = turn->isActive;
    // Remembers that the train has been inside, so the loop does not stop on the frames before it
    // arrives. After that, the first inactive frame is the moment the last wagon left.
    entered = entered || active;
    if (entered && !active) break;
  }
  ASSERT_TRUE(entered) << "dist " << tm->dist << " speed " << tm->speed;
  // The volume reaches 17 m past its centre; the last wagon (12 m long) has just left it.
  Vec3 fwd = volume->transform.forward();
  // How far the last wagon's position lies past the volume's centre, along the volume's forward
  // axis.
  float tail = glm::dot(consist()->cars().back()->transform().position() - volume->transform.position(), fwd);
  // 17 m to the volume's edge plus 6 m, half a wagon, gives 23 m. The bounds of 21.5 and 26 m
  // leave room for how far the train moves between steps.
  EXPECT_GT(tail, 17 + 6 - 1.5f);
  EXPECT_LT(tail, 17 + 6 + 3.f);
}

TEST_F(TrainMotionTest, FullThrottleGainsTheSameSpeedAtEveryFrameRate) {
  // The wheels' torque is given each drawn frame; the train must not gain faster on a fast display.
  std::vector<float> speeds;
  for (float fps : {30.f, 60.f, 120.f, 144.f}) {
    startLevel(2);
    tc->scrollbar->setValue(1);
    // A console with its own frame length. Four seconds are 120 frames at 30 fps and 576 at 144
    // fps, so torque that was not scaled to the frame time would show as a clear difference in
    // speed.
    Console atRate(1.f / fps);
    atRate.execute("seconds 4");
    speeds.push_back(glm::length(tm->wheelBody[0]->velocity()));
    // Closes the game so that the next rate starts from an equally fresh level.
    App::shutdown();
  }
  // speeds[1] is the run at 60 fps; the others may differ from it by five percent.
  for (size_t i = 0; i < speeds.size(); ++i)
    EXPECT_NEAR(speeds[i], speeds[1], 0.05f * speeds[1]) << "rate " << i << " against 60 fps";
  // Trains that never moved would all agree, so the reference run has to have gained real speed.
  EXPECT_GT(speeds[1], 5.f);
}

TEST_F(TrainMotionTest, NothingPilesUpWhileTheGameIsFrozen) {
  startLevel(2);
  tc->scrollbar->setValue(1);
  ok("seconds 3");
  float before = glm::length(tm->wheelBody[0]->velocity());
  Time::timeScale = 0;
  // Frames are still drawn while time stands still. Torque gathered in them would be let loose in
  // the first steps after the freeze.
  ok("seconds 5");
  Time::timeScale = 1;
  // Few enough that normal pull adds less than the 0.5 allowed below, so a larger jump can only be
  // stored torque.
  ok("frames 3");
  float after = glm::length(tm->wheelBody[0]->velocity());
  EXPECT_LT(after - before, 0.5f) << "from " << before << " to " << after << " within three frames";
}
