// The vehicle kit on flat ground: the tanker rig accelerates, brakes to a stop, reverses, turns
// both ways with its trailer following on the hitch, and its steering eases with speed.
#include <cmath>

#include "physics_fixture.h"
#include "platform/engine.h"
#include "platform/interpolation.h"
#include "platform/physics/vehicle.h"

class VehicleTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    loadObjects({json{{"name", "Ground"},
                      {"components", json::array({json{{"type", "BoxCollider"}, {"size", {2000, 1, 2000}},
                                                       {"center", {0, -0.5, 0}}}})}},
                 json{{"name", "Rig"}, {"prefab", "trucks/TankerRig"}, {"position", {0, 0.1, 0}}}});
    truck = comp<Vehicle>("Rig/Truck");
    hitch = comp<VehicleHitch>("Rig/Tanker");
    frames(60);  // settles on its springs
  }
  static float heading(GameObject* o) {
    Vec3 f = o->transform.forward();
    return std::atan2(f.x, f.z) * 180.f / 3.14159265f;
  }
  Vec3 at() { return obj("Rig/Truck")->transform.position(); }
  void drive(float throttle, float brake, float steer, int gear, double secs) {
    truck->throttle = throttle;
    truck->brake = brake;
    truck->steer = steer;
    truck->gear = gear;
    seconds(secs);
  }
  // Distance between the fifth wheel and the kingpin: the hitch holds them together.
  float hitchGap() {
    Vec3 a = obj("Rig/Truck")->transform.transformPoint(hitch->tractorPivot);
    Vec3 b = obj("Rig/Tanker")->transform.transformPoint(hitch->pivot);
    return glm::distance(a, b);
  }
  Vehicle* truck = nullptr;
  VehicleHitch* hitch = nullptr;
};

TEST_F(VehicleTest, StandsOnItsWheelsAndAcceleratesThenBrakesToAStop) {
  EXPECT_GE(truck->wheelsOnGround(), 3);
  EXPECT_NEAR(truck->speed(), 0, 0.05);
  float z0 = at().z;
  drive(1, 0, 0, 0, 5);
  float v = truck->speed();
  EXPECT_GT(v, 6);
  EXPECT_GT(at().z, z0 + 15);
  EXPECT_NEAR(at().x, 0, 0.5) << "runs straight";
  drive(0, 1, 0, 0, 4);
  EXPECT_NEAR(truck->speed(), 0, 0.2);
  float zStop = at().z;
  seconds(2);
  EXPECT_NEAR(at().z, zStop, 0.2) << "stays stopped";
}

TEST_F(VehicleTest, ReverseGearBacksUpAtALimitedSpeed) {
  float z0 = at().z;
  drive(1, 0, 0, 1, 8);
  EXPECT_LT(truck->speed(), -1);
  EXPECT_GE(truck->speed(), -truck->maxReverseSpeed - 0.5f);
  EXPECT_LT(at().z, z0 - 5);
}

TEST_F(VehicleTest, TurnsBothWaysAndTheTrailerFollows) {
  for (float steer : {1.f, -1.f}) {
    SCOPED_TRACE(steer);
    SetUp();
    drive(1, 0, 0, 0, 3);
    drive(0.6f, 0, steer, 0, 4);
    float h = heading(obj("Rig/Truck"));
    EXPECT_GT(h * steer, 30) << "heading " << h;
    EXPECT_GT(at().x * steer, 3) << "moved to that side";
    // The trailer swings after the tractor and stays on the hitch.
    float swing = hitch->swingAngle();
    EXPECT_GT(swing * steer, 5) << "the trailer comes round after the tractor: " << swing;
    EXPECT_LT(hitchGap(), 0.15f);
    drive(0.6f, 0, 0, 0, 6);
    EXPECT_LT(std::fabs(hitch->swingAngle()), 8) << "straightens behind the tractor";
    EXPECT_LT(hitchGap(), 0.15f);
  }
}

TEST_F(VehicleTest, SteeringEasesWithSpeedAndTheTorqueCurveFalls) {
  drive(0, 0, 1, 0, 1);
  float still = truck->steerAngle();
  EXPECT_NEAR(still, truck->maxSteerAngle, 0.5);
  drive(1, 0, 0, 0, 7);
  drive(1, 0, 1, 0, 0.5);
  EXPECT_LT(truck->steerAngle(), still * 0.7f);
  EXPECT_GT(truck->engineForceAt(0), truck->engineForceAt(20));
  EXPECT_EQ(truck->engineForceAt(40), 0);
}

// The wheels turn in the fixed step; drawn at a faster frame rate they must turn a little every
// frame, not stand still between steps and then jump.
TEST_F(VehicleTest, TheDrawnWheelsTurnSmoothlyBetweenSteps) {
  drive(1, 0, 0, 0, 3);
  drive(0, 0, 0, 0, 0.2);  // rolling freely: nearly constant speed
  GameObject* body = obj("Rig/Truck");
  GameObject* wheel = obj("Rig/Truck/WheelRL");
  std::vector<float> turn;
  Quat last{};
  for (int i = 0; i < 30; ++i) {
    Engine::frame(1.f / 144);
    Quat rel = glm::inverse(Interpolation::drawnRotation(body->transform)) * Interpolation::drawnRotation(wheel->transform);
    if (i > 0) turn.push_back(glm::angle(glm::inverse(last) * rel));
    last = rel;
  }
  float mean = 0;
  for (float t : turn) mean += t / float(turn.size());
  ASSERT_GT(mean, 0.01f) << "the wheel turns";
  for (size_t i = 0; i < turn.size(); ++i) EXPECT_NEAR(turn[i], mean, mean * 0.3f) << "frame " << i;
}
