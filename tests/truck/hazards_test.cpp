// Level hazards and triggers: stones, the clock, instruction freezes and traffic that waits.
#include "platform/audio.h"
#include "platform/path_follower.h"
#include "platform/physics/physics3d.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "platform/time.h"
#include "truck/ExplosionFlash.h"
#include "truck/PlayerScript.h"
#include "truck/Timer_Script.h"
#include "truck_fixture.h"

namespace {
Vec3 transformDir(GameObject* o, Vec3 v) { return o->transform.rotation() * v; }

}  // namespace

TEST_F(TruckTest, TwoStonesGiveTwoExplosionsOneFailAndRestartShowsTheTruckWhite) {
  startLevel(4);
  closeInstructions();
  ok("frames 10");
  GameObject* truck = World::resolvePath("trailor/Truck");
  Vec3 p = truck->transform.position();
  int k = 0;
  // Two stones dropped onto the cab, one behind the other.
  for (const char* s : {"levels/Level4/Hazards/Stones1/Stone1", "levels/Level4/Hazards/Stones1/Stone2"}) {
    GameObject* stone = World::resolvePath(s);
    ASSERT_NE(stone, nullptr) << s;
    stone->transform.setPosition(p + transformDir(truck, Vec3(0, 4.5f + 1.f * float(k), 1.1f + 1.9f * float(k))));
    ++k;
    Rigidbody* rb = stone->getComponent<Rigidbody>();
    rb->isKinematic = false;
    rb->useGravity = true;
  }
  ok("seconds 1.5");
  int blasts = truck->getComponent<PlayerScript>()->blasts();
  EXPECT_GE(blasts, 2) << "one explosion for every stone that hits";
  EXPECT_EQ(int(World::findObjectsOfType<ExplosionFlash>().size()), blasts) << "each one is in the world";
  EXPECT_FALSE(shows("Canvas/levelfailed_panel")) << "the fail screen waits 3 s";
  EXPECT_EQ(World::resolvePath("trailor/Truck/Cab")->getComponent<MeshRenderer>()->color, Color(0, 0, 0, 1));
  ok("seconds 2.5");
  EXPECT_TRUE(shows("Canvas/levelfailed_panel"));
  EXPECT_TRUE(gm->isGameOver);
  ok("press restart");
  ok("frames 2");
  EXPECT_EQ(World::resolvePath("trailor/Truck/Cab")->getComponent<MeshRenderer>()->color, Color(1, 1, 1, 1));
  EXPECT_FALSE(shows("Canvas/levelfailed_panel"));
}

TEST_F(TruckTest, TheClockShowsMinutesAndSecondsAndFailsAtZero) {
  EXPECT_EQ(Timer_Script::format(125), "2:05");
  EXPECT_EQ(Timer_Script::format(60), "1:00");
  startLevel(1);
  closeInstructions();
  auto* clock = World::findObjectOfType<Timer_Script>();
  clock->Count = 125.4f;
  ok("frames 1");
  EXPECT_EQ(World::resolvePath("timer")->getComponent<Text>()->text, "2:05");
  EXPECT_FALSE(shows("Canvas/levelfailed_panel"));
  clock->Count = 0.9f;
  ok("frames 1");
  EXPECT_EQ(World::resolvePath("timer")->getComponent<Text>()->text, "0");
  EXPECT_TRUE(shows("Canvas/levelfailed_panel"));
}

TEST_F(TruckTest, AnInstructionScreenHoldsTheClockNearlyStill) {
  startLevel(3);
  EXPECT_TRUE(shows("levels_instruction/Ins3"));
  EXPECT_FLOAT_EQ(Time::timeScale, 0.00001f);
  auto* clock = World::findObjectOfType<Timer_Script>();
  ok("frames 1");
  float before = clock->Count;
  ok("seconds 10");
  EXPECT_NEAR(before - clock->Count, 10 * 0.00001f, 1e-4f);
  ok("press closeit");
  EXPECT_FALSE(shows("levels_instruction/Ins3/Panel")) << "the whole screen goes";
  EXPECT_FLOAT_EQ(Time::timeScale, 1.f);
  ok("seconds 1.6");
  EXPECT_TRUE(shows("levels_instruction/Ins3/_Camerainstruction"));
  EXPECT_FLOAT_EQ(Time::timeScale, 0.00001f);
  ok("press closecaminsok");
  EXPECT_FLOAT_EQ(Time::timeScale, 1.f);
}

TEST_F(TruckTest, ATrafficCarWaitsWhileItOverlapsASensorAndGoesOnAfter) {
  startLevel(3);
  closeInstructions();
  ok("frames 5");
  GameObject* car = World::resolvePath("levels/Level3/Traffic/TrafficCar1");
  auto* follower = car->getComponent<PathFollower>();
  GameObject* sensor = World::resolvePath("trailor/Truck/vehicle1triger");
  // Put the car in the sensor's right-hand box, beside the standing rig.
  car->transform.setPosition(World::resolvePath("trailor/Truck/vehicle1triger/Right")->transform.position() +
                             Vec3(0, 0.2f, 0));
  ok("frames 3");
  EXPECT_TRUE(follower->isPaused());
  Vec3 held = car->transform.position();
  ok("seconds 2");
  EXPECT_EQ(car->transform.position(), held);
  // The sensors go off at a "ttd" marker; the car then no longer overlaps one and drives on.
  sensor->setActive(false);
  ok("frames 3");
  EXPECT_FALSE(follower->isPaused());
  ok("seconds 1");
  EXPECT_GT(glm::distance(car->transform.position(), held), 3.f);
}

// An oncoming car meets the rig's lane sensor ahead of it and waits in its own lane; near a
// crossing the sensor is off, so a crossing car is never held there in the rig's way.
TEST_F(TruckTest, AnOncomingCarWaitsInItsLaneAndTheLaneSensorIsOffAtCrossings) {
  startLevel(10);
  closeInstructions();
  ok("frames 5");
  GameObject* lane = World::resolvePath("trailor/Truck/oncomingtriger");
  ASSERT_TRUE(lane->activeInHierarchy());
  GameObject* car = World::resolvePath("levels/Level10/Traffic/OncomingCar1");
  auto* follower = car->getComponent<PathFollower>();
  GameObject* truck = World::resolvePath("trailor/Truck");
  // The car comes down the left lane towards the standing rig, 60 m ahead.
  Vec3 fwd = truck->transform.forward(), right = truck->transform.right();
  Vec3 ahead = truck->transform.position() + fwd * 60.f - right * 3.6f;
  follower->waypoints = {ahead, ahead - fwd * 120.f};
  follower->startDelay = 0;
  car->transform.setPosition(ahead);
  ok("seconds 6");
  EXPECT_TRUE(follower->isPaused());
  Vec3 at = car->transform.position();
  float gap = glm::dot(at - truck->transform.position(), fwd);
  EXPECT_GT(gap, 20.f) << "it stops well ahead of the rig";
  EXPECT_LT(glm::dot(at - truck->transform.position(), right), -2.5f) << "in its own lane";
  // At a crossing's first marker the lane sensor goes off and the car goes on past the rig.
  World::resolvePath("levels/Level10/Traffic/tta1")->transform.setPosition(
      World::resolvePath("trailor/Truck/TrafficSwitch")->transform.position());
  ok("frames 3");
  EXPECT_FALSE(lane->activeSelf());
  EXPECT_FALSE(follower->isPaused());
  World::resolvePath("levels/Level10/Traffic/ttd1")->transform.setPosition(
      World::resolvePath("trailor/Truck/TrafficSwitch")->transform.position());
  ok("frames 3");
  EXPECT_TRUE(lane->activeSelf()) << "back on after the crossing";
}

// The hills beside the road are solid: a rig steered off the road climbs them rather than
// driving on beneath the drawn ground, where the player would see the hills from below.
TEST_F(TruckTest, ARigThatLeavesTheRoadDrivesOverTheHills) {
  startLevel(1);
  closeInstructions();
  ok("axis Throttle 1");
  ok("seconds 5");
  ok("axis Horizontal 0.6");
  ok("seconds 1.5");
  ok("axis Horizontal 0");
  ok("seconds 8");
  GameObject* terrain = World::resolvePath("levels/Level1/Terrain");
  ASSERT_NE(terrain, nullptr);
  Vec3 rig = World::resolvePath("trailor/Truck")->transform.position();
  float ground = groundHeightAt(terrain, rig);
  ASSERT_GT(ground, 2.f) << "the rig has not reached the hills";
  EXPECT_GT(rig.y, ground - 0.5f);
}

// The rig is heard: its engine runs while the level runs (held behind the pause), climbs in
// pitch as the rig gathers speed, and stops when a stone wrecks it, with a bang.
TEST_F(TruckTest, TheRigsEngineIsHeardWhileItRunsAndAWreckIsLoud) {
  startLevel(4);
  closeInstructions();
  ok("frames 10");
  auto heard = [&](const std::string& what) { return cmd("sounds").find(what) != std::string::npos; };
  GameObject* sound = World::resolvePath("trailor/Truck/EngineSound");
  ASSERT_NE(sound, nullptr);
  auto* engine = sound->getComponent<AudioSource>();
  EXPECT_TRUE(heard("trailor/Truck/EngineSound clip=engine_idle"));
  float idle = engine->pitch;
  ok("axis Throttle 1");
  ok("seconds 4");
  EXPECT_GT(engine->pitch, idle + 0.3f);
  ok("axis Throttle 0");
  ok("key Escape down");
  ok("key Escape up");
  ASSERT_TRUE(shows("Canvas/pasue_panel"));
  EXPECT_FALSE(heard("EngineSound")) << "paused";
  ok("key Escape down");
  ok("key Escape up");
  EXPECT_TRUE(heard("EngineSound")) << "resumed";

  ok("axis Brake 1");
  ok("seconds 4");
  GameObject* truck = World::resolvePath("trailor/Truck");
  GameObject* stone = World::resolvePath("levels/Level4/Hazards/Stones1/Stone1");
  stone->transform.setPosition(truck->transform.position() + transformDir(truck, Vec3(0, 4.5f, 1.1f)));
  Rigidbody* rb = stone->getComponent<Rigidbody>();
  rb->isKinematic = false;
  rb->useGravity = true;
  ok("seconds 1");
  ASSERT_GE(truck->getComponent<PlayerScript>()->blasts(), 1);
  EXPECT_TRUE(heard("clip=explosion"));
  EXPECT_FALSE(heard("EngineSound")) << "the wreck's engine is dead";
}
