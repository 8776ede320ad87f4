// AI traffic in the driving levels: waypoint trains started by their markers, physics trains on
// their own lines, car collisions, and signals released by the crossing traffic.
#include "driving/AITrainManager.h"
#include "driving/AITrainMovement.h"
#include "driving/BogiCollision.h"
#include "driving/DrivingBot.h"
#include "driving/SignalManager.h"
#include "driving_fixture.h"
#include "platform/physics/physics3d.h"

// Checks the other trains of a level and what happens when they meet the player. Waypoint trains
// are built by hand or found in the level and watched as frames pass, while a DrivingBot takes the
// player's train along the line. The bot has to plan its route before its first tick, and it acts
// once before each frame.
class TrafficTest : public DrivingTest {
 protected:
  // Returns the outcome, or an empty string if none came within maxSeconds at 60 frames a second.
  // The outcome is asked for before the bot acts, so a decided level gets no further input.
  std::string drive(DrivingBot& bot, int maxSeconds = 400) {
    for (int i = 0; i < maxSeconds * 60; ++i) {
      if (auto r = DrivingBot::outcome(); !r.empty()) return r;
      bot.tick();
      ok("frames 1");
    }
    return "";
  }
  // Gives the train its route and speed before its first frame runs. The start flag is left alone,
  // so the caller decides when it moves.
  AITrainMovement* waypointTrain(std::vector<Vec3> points, float speed = 2) {
    GameObject* o = World::createObject("WaypointTrain");
    auto* m = o->addComponent<AITrainMovement>();
    m->_WayPoints = std::move(points);
    m->_Speed = speed;
    ok("frames 1");
    return m;
  }
};

TEST_F(TrafficTest, AWaypointTrainGlidesAtItsSpeedOnlyOnceStartedAndRestsOnItsLastPoint) {
  startGame("Consent");
  AITrainMovement* m = waypointTrain({{0, 0, 10}, {10, 0, 10}});
  ok("frames 10");
  EXPECT_EQ(m->transform().position(), Vec3(0)) << "waits until started";
  m->_IsStart = true;
  ok("frames 1");
  // One frame at 2 units a second is 2/60, about 0.033, along z towards the first point.
  EXPECT_NEAR(m->transform().position().z, 2.f / 60.f, 1e-4f) << "frame time x _Speed per frame";
  // The route is 10 + 10 units, about 10 s at speed 2, so the train has long arrived and has had
  // time to run past its end if it could.
  ok("seconds 20");
  EXPECT_NEAR(glm::length(m->transform().position() - Vec3(10, 0, 10)), 0, 1e-3f);
  // The index stays on the last of the two points and does not step beyond the list.
  EXPECT_EQ(m->waypointID, 1);
  Quat q = m->transform().localRotation();
  ok("seconds 2");
  EXPECT_EQ(m->transform().localRotation(), q) << "the orientation is never changed";
}

TEST_F(TrafficTest, RoutesOfOneOrNoPointsAreSafe) {
  startGame("Consent");
  AITrainMovement* one = waypointTrain({{0, 0, 3}});
  one->_IsStart = true;
  // 3 units at speed 2 take 1.5 s; the rest of the time shows that the train stays on its only
  // point.
  ok("seconds 4");
  EXPECT_NEAR(glm::length(one->transform().position() - Vec3(0, 0, 3)), 0, 1e-3f);
  EXPECT_EQ(one->waypointID, 0);
  AITrainMovement* none = waypointTrain({});
  // Started with no point to head for, the train has to stay at the origin.
  none->_IsStart = true;
  ok("seconds 1");
  EXPECT_EQ(none->transform().position(), Vec3(0));
}

TEST_F(TrafficTest, TheStartMarkerStartsItsCrossingTrainOnceAndTheSignalTurnsGreenBehindIt) {
  startLevel(4);
  GameObject* train = World::find("Signals/CrossingTrain1");
  auto* ai = train->getComponent<AITrainMovement>();
  auto* signal = World::find("Signals/Signal1")->getComponent<SignalManager>();
  ASSERT_FALSE(ai->_IsStart);
  DrivingBot bot;
  ASSERT_TRUE(bot.plan());
  // Allows 120 s of driving to reach the marker; the loop ends on the frame that starts the
  // crossing train.
  for (int i = 0; i < 60 * 120 && !ai->_IsStart; ++i) {
    bot.tick();
    ok("frames 1");
  }
  ASSERT_TRUE(ai->_IsStart) << "the player's train passed the marker";
  // Starting the crossing train is not enough for green: it still has to reach the signal's
  // enabler.
  EXPECT_TRUE(signal->Red->activeSelf());
  // Driven on to the outcome, the bot stopped at the red signal and was released by the train.
  EXPECT_EQ(drive(bot), "complete");
  EXPECT_TRUE(signal->Green->activeSelf());
  // The crossing train rests clear of the player's line, its tail beyond it.
  Vec3 line = World::find("Signals/GreenSignalEnabler1")->transform.position() - train->transform.position();
  EXPECT_GT(glm::length(line), 5.f);
}

// The parameter is the number of the level to open.
class RedSignalTest : public TrafficTest, public ::testing::WithParamInterface<int> {};

TEST_P(RedSignalTest, RunningTheFirstRedSignalMeetsTheCrossingTrain) {
  startLevel(GetParam());
  DrivingBot bot;
  // The bot normally waits at red; with this off it drives on into the crossing train's path.
  bot.obeySignals = false;
  ASSERT_TRUE(bot.plan());
  EXPECT_EQ(drive(bot), "failed");
  EXPECT_GT(lm->temp_time, 0) << "failed by the crossing train, not the clock";
  // Still red, so the crossing train had not yet released the signal when the level failed.
  EXPECT_TRUE(World::find("Signals/Signal1/Red")->activeSelf());
}

// Each level listed here needs a Signals/Signal1 with a crossing train that reaches the line in
// time to be hit.
INSTANTIATE_TEST_SUITE_P(Levels, RedSignalTest, ::testing::Values(4, 9, 16));

TEST_F(TrafficTest, PhysicsTrainsRunFromTheStartAndSwitchTheirOwnJunctions) {
  startLevel(16);
  GameObject* ai = World::find("AITrains/AITrain1");
  ASSERT_NE(ai, nullptr);
  auto* consist = ai->getComponent<RailConsist>();
  Vec3 start = ai->transform.position();
  // Nobody touches the player's controls meanwhile, so the distance covered is the AI train's own.
  ok("seconds 60");
  EXPECT_GT(glm::length(ai->transform.position() - start), 400.f);
  auto* startJunction = World::find("AITrains/AITrackStart");
  ASSERT_NE(startJunction, nullptr);
  // A stub's collider is off once its junction has been switched, so these two checks show that
  // the AI train switched both on its way.
  EXPECT_FALSE(World::find("AITrains/AITrack/AIStub1")->getComponent<MeshCollider>()->enabled());
  EXPECT_FALSE(World::find("AITrains/AITrack/AIStub2")->getComponent<MeshCollider>()->enabled());
  EXPECT_TRUE(consist->attached());
  EXPECT_FALSE(gm()->isGameOver) << "the player's train, standing at the start, is never touched";
}

TEST_F(TrafficTest, ACarHittingAnObstacleFailsARunningLevelOnly) {
  startLevel(2);
  GameObject* wagon = World::find("Trains/Train0/Wagon1");
  auto* bogi = wagon->getComponent<BogiCollision>();
  ASSERT_NE(bogi, nullptr);
  GameObject* rock = World::find("Hazards/Rockfall0");
  // Built by hand with just the object that was hit. The same hit is given twice below, and only
  // isGameOver differs between the two.
  Collision hit;
  hit.gameObject = rock;
  gm()->isGameOver = true;  // the level was completed
  bogi->OnCollisionEnter(hit);
  EXPECT_FALSE(shows("LF_PopUp"));
  gm()->isGameOver = false;
  bogi->OnCollisionEnter(hit);
  EXPECT_TRUE(shows("LF_PopUp"));
  EXPECT_TRUE(gm()->isGameOver);
}
