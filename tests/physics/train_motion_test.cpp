// A consist under wheel torque and drag: acceleration, the speed limit the wheels set, braking,
// and torque that accumulates between fixed steps.
#include "physics_fixture.h"
#include "platform/scene.h"
#include "platform/time.h"

class TrainMotionTest : public PhysicsTest {
 protected:
  // A long straight: 4 km of track in 100 m pieces, the train 40 m in.
  void longStraight() {
    json objs = json::array();
    for (int i = 0; i < 40; ++i) objs.push_back(straight("Rail" + std::to_string(i), Vec3(0, 0, 100.f * i), 100));
    objs.push_back(train("Train", Vec3(0, 0, 40)));
    loadObjects(objs);
    driver = comp<TestDriver>("Train");
    consist = comp<RailConsist>("Train");
    ASSERT_TRUE(driver && consist);
  }
  TestDriver* driver = nullptr;
  RailConsist* consist = nullptr;
};

TEST_F(TrainMotionTest, FullThrottleReachesShownSpeedOver150WithinThirtySecondsAndStaysUnderTheWheelLimit) {
  longStraight();
  frames(1);
  EXPECT_TRUE(consist->attached());
  EXPECT_NEAR(consist->effectiveMass(), 126000, 1);
  driver->throttle = 1;
  double reached = -1;
  int highest = 0;
  for (int f = 0; f < 60 * 45; ++f) {
    frames(1);
    highest = std::max(highest, driver->shownSpeed());
    if (reached < 0 && driver->shownSpeed() > 150) reached = Time::time;
  }
  EXPECT_GT(reached, 5);
  EXPECT_LT(reached, 30);
  // 80 rad/s on wheels of radius 0.5 is 40 m/s, shown as 200.
  EXPECT_LE(highest, 200);
  EXPECT_NEAR(consist->speed(), 40, 0.01);
  // Wheels report the velocity of their centre and spin about their own x axis at v / r.
  Rigidbody* wheel = consist->wheels().front()->body();
  EXPECT_NEAR(glm::length(wheel->velocity()), 40, 0.01);
  EXPECT_NEAR(glm::dot(wheel->angularVelocity(), wheel->transform().right()), 80, 0.05);
  // The train is still on the straight and upright.
  Vec3 p = obj("Train/Wagon2")->transform.position();
  EXPECT_NEAR(p.x, 0, 1e-3);
  EXPECT_NEAR(p.y, 1.2f, 1e-3);
}

TEST_F(TrainMotionTest, BrakingStopsWithinAFewHundredMetresAndSoonerAfterAnOverspeed) {
  struct Case {
    bool panic;
    float maxDistance;
  };
  float normalDistance = 0;
  for (Case c : {Case{false, 400}, Case{true, 400}}) {
    SCOPED_TRACE(c.panic ? "panic" : "normal");
    longStraight();
    driver->throttle = 1;
    seconds(30);
    ASSERT_GT(driver->shownSpeed(), 150);
    // The brake holds the last throttle: the throttle torque keeps acting while braking.
    driver->braking = true;
    driver->panic = c.panic;
    float from = obj("Train")->transform.position().z;
    int f = 0;
    for (; f < 60 * 60 && driver->shownSpeed() > 0; ++f) frames(1);
    float distance = obj("Train")->transform.position().z - from;
    EXPECT_LT(f, 60 * 60) << "the train does not stop";
    EXPECT_LT(distance, c.maxDistance);
    EXPECT_GT(distance, 10);
    if (!c.panic)
      normalDistance = distance;
    else
      EXPECT_LT(distance, normalDistance);
  }
}

TEST_F(TrainMotionTest, TorqueAddedBetweenStepsAccumulatesAndActsOnceInTheNextStep) {
  longStraight();
  frames(1);
  Rigidbody* body = comp<Rigidbody>("Train");
  body->drag = 0;
  driver->setEnabled(false);
  Rigidbody* wheel = consist->wheels().front()->body();
  // Three additions before one step: their sum acts, once.
  wheel->AddRelativeTorque(Vec3(10000, 0, 0));
  wheel->AddRelativeTorque(Vec3(10000, 0, 0));
  wheel->AddTorque(wheel->transform().right() * 10000.f);
  Time::fixedDeltaTime = 0.02f;
  frames(2);  // at 60 frames per second a step falls due within two frames
  float expected = 30000 * 0.02f / 0.5f / consist->effectiveMass();
  EXPECT_NEAR(consist->speed(), expected, expected * 0.02);
  frames(6);
  EXPECT_NEAR(consist->speed(), expected, expected * 0.02) << "the torque acts in one step only";
}

TEST_F(TrainMotionTest, BodyDragAtRestHoldsTheTrainAndGravityPullsItDownASlope) {
  json objs = json::array();
  // 1 in 20 downhill along +z.
  objs.push_back(
      {{"name", "Slope"}, {"components", {{{"type", "RailPiece"}, {"points", {{0, 0, 0}, {0, -25, 500}}}}}}});
  objs.push_back(train("Train", Vec3(0, -3, 60)));
  loadObjects(objs);
  auto* consist = comp<RailConsist>("Train");
  seconds(5);
  ASSERT_TRUE(consist->attached());
  // Drag 1 at rest: the speed settles where g·sin(a)·M/Meff = v.
  float expected = 9.81f * 0.05f / 1.0012f * 124000.f / 126000.f;
  EXPECT_NEAR(consist->speed(), expected, 0.05f);
  EXPECT_LT(obj("Train/Engine")->transform.position().y, 1.2f - 3 * 0.05f * 0.5f);
}

TEST_F(TrainMotionTest, TrainStopsAtTheEndOfTheTrack) {
  json objs = json::array();
  objs.push_back(straight("Rail0", Vec3(0), 100));
  objs.push_back(train("Train", Vec3(0, 0, 40)));
  loadObjects(objs);
  auto* consist = comp<RailConsist>("Train");
  comp<TestDriver>("Train")->throttle = 1;
  seconds(20);
  EXPECT_TRUE(consist->atBufferStop());
  // The front bogie stands at the end of the last piece.
  EXPECT_NEAR(obj("Train/Engine")->transform.position().z, 100 - 4, 0.05);
}
