// Steering the rig by tilt (the accelerometer, else a stick, else the mouse's sideways place) and
// by dragging the on-screen wheel round, through the engine's input as a player's hand gives it.
#include <cmath>

#include "platform/input.h"
#include "platform/physics/vehicle.h"
#include "platform/physics/vehicle_controls.h"
#include "platform/ui.h"
#include "platform/ui_focus.h"
#include "platform/ui_system.h"
#include "truck_fixture.h"

class TruckSteeringTest : public TruckTest {
 protected:
  void SetUp() override {
    startLevel(1);
    closeInstructions();
    vc = World::findObjectOfType<VehicleControls>();
    ASSERT_NE(vc, nullptr);
    truck = World::resolvePath("trailor/Truck")->getComponent<Vehicle>();
  }
  void TearDown() override {
    Input::setTiltSensor(false);
    Input::reset();
    TruckTest::TearDown();
  }
  VehicleControls* vc = nullptr;
  Vehicle* truck = nullptr;
};

TEST_F(TruckSteeringTest, TiltTakesTheSensorElseTheStickElseTheMouse) {
  ok("press controlswithch");
  ASSERT_TRUE(vc->tiltSteering);
  struct Case {
    const char* what;
    bool sensor;
    float tilt, stick, mouseShare;  // mouse: share of the window's width from the left
    float steer;
  };
  for (Case c : {Case{"sensor", true, 0.6f, 0, 0.1f, 0.6f}, Case{"sensor level", true, 0, 0, 0.9f, 0},
                 Case{"stick", false, 0.6f, -0.4f, 0.9f, -0.4f}, Case{"mouse right", false, 0, 0, 0.75f, 0.75f},
                 Case{"mouse left", false, 0, 0, 0.2f, -0.9f}, Case{"mouse at the edge", false, 0, 0, 1.f, 1.f}}) {
    SCOPED_TRACE(c.what);
    Input::setTiltSensor(c.sensor);
    Input::setAxis("Tilt", c.tilt);
    Input::setAxis("Horizontal", c.stick);
    Input::pointerMove(0, Vec2(c.mouseShare * float(Screen::width), float(Screen::height) * 0.5f));
    ok("frames 2");
    EXPECT_NEAR(vc->steer, c.steer, 1e-3f);
    EXPECT_NEAR(truck->steer, c.steer, 1e-3f) << "the rig is given what tilt asks";
  }
}

TEST_F(TruckSteeringTest, TheDraggedWheelTurnsItsPictureSteersAndComesBackWhenLetGo) {
  ok("press controlswithch");
  ok("press controlswithch");
  ASSERT_TRUE(vc->wheelSteering);
  ok("frames 2");
  GameObject* wheel = World::resolvePath("steeringWheel");
  const UIElement* e = UILayout::elementOf(wheel);
  ASSERT_NE(e, nullptr);
  Vec2 c = (e->min + e->max) * 0.5f;
  float r = (e->max.x - e->min.x) * 0.4f;
  // From the top of the wheel a quarter round clockwise, to its right side.
  Input::pointerDown(0, c + Vec2(0, r));
  ok("frames 1");
  for (int i = 1; i <= 10; ++i) {
    float a = 3.14159265f / 2 * float(i) / 10;
    Input::pointerMove(0, c + Vec2(std::sin(a), std::cos(a)) * r);
    ok("frames 1");
  }
  EXPECT_NEAR(vc->wheelAngle(), 90, 1);
  EXPECT_NEAR(vc->steer, 90 / vc->wheelLock, 0.01f) << "right";
  EXPECT_NEAR(truck->steer, vc->steer, 1e-4f);
  Quat clockwise = quatFromEuler(Vec3(0, 0, -90));
  EXPECT_LT(glm::degrees(glm::angle(glm::inverse(clockwise) * wheel->transform.localRotation())), 1.5f)
      << "the picture turns clockwise with it";
  // Round past the bottom to the left side: three quarters, held at the wheel's lock.
  for (int i = 1; i <= 30; ++i) {
    float a = 3.14159265f / 2 + 3.14159265f * 1.5f * float(i) / 30;
    Input::pointerMove(0, c + Vec2(std::sin(a), std::cos(a)) * r);
    ok("frames 1");
  }
  EXPECT_NEAR(vc->wheelAngle(), vc->wheelLock, 1) << "full lock, not beyond";
  Input::pointerUp(0, c + Vec2(-r, 0));
  ok("frames 90");
  EXPECT_NEAR(vc->wheelAngle(), 0, 1) << "let go, it turns back to the middle";
  EXPECT_NEAR(vc->steer, 0, 0.01f);
  // A touch that starts outside the wheel does not take it.
  Input::pointerDown(0, c + Vec2(3 * r, 0));
  ok("frames 1");
  Input::pointerMove(0, c + Vec2(3 * r, -r));
  ok("frames 1");
  Input::pointerUp(0, c + Vec2(3 * r, -r));
  ok("frames 1");
  EXPECT_NEAR(vc->wheelAngle(), 0, 1);
}

// The truck's keys are actions of the key-binding service: a rebound key drives, the old one no
// longer does, the gamepad's buttons follow their bindings, and conflicts are refused.
TEST_F(TruckSteeringTest, ReboundKeysAndButtonsDriveTheRig) {
  ok("bind truck_throttle I");
  ok("key I down");
  EXPECT_EQ(vc->throttle, 1.f);
  ok("key I up");
  ok("key W down");
  EXPECT_EQ(vc->throttle, 0.f) << "the old key no longer drives";
  ok("key W up");
  ok("key Pad A down");
  EXPECT_EQ(vc->throttle, 1.f) << "the gamepad's accelerate button";
  EXPECT_TRUE(UIFocus::padClaimed()) << "the level claims the gamepad while it is driven";
  ok("key Pad A up");
  ok("bind truck_left J");
  ok("key J down");
  ok("frames 10");
  EXPECT_LT(vc->steer, 0.f);
  ok("key J up");
  EXPECT_EQ(cmd("bind truck_horn I"), "error I is already bound to Truck accelerate (truck_throttle)");
  EXPECT_EQ(cmd("bind truck_horn Pad X"), "error Pad X is already bound to Truck brake (truck_brake)");
  EXPECT_EQ(cmd("bind truck_horn Pad Start"), "ok truck_horn=Pad Start");
}
