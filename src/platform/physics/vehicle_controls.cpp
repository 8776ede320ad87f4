// Reads every way of driving once a frame and hands the result to the active vehicles.
#include "platform/physics/vehicle_controls.h"

#include <algorithm>
#include <cmath>

#include "platform/input.h"
#include "platform/keys.h"
#include "platform/object.h"
#include "platform/physics/vehicle.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "platform/ui_system.h"

namespace {
// Merges on-screen pedals, keys, gamepad axes, tilt and a dragged steering wheel into one
// throttle, brake, steer and gear, and writes them to the active driven vehicles on each Update.
// Update first lets dragWheel follow the finger, then takes its steering from the first source in
// a fixed priority that has something to say. The wheel's angle, the finger that holds it and the
// ramped key steering carry over between frames.
constexpr float kPi = 3.14159265f;
// A button that is hidden or disabled while pressed counts as released, so it can't hold a pedal
// down.
bool held(const Button* b) { return b && b->pressed && b->isActiveAndEnabled(); }
void show(GameObject* o, bool on) {
  if (o && o->activeSelf() != on) o->setActive(on);
}
}  // namespace

float VehicleControls::tilt() const {
  if (Input::hasTiltSensor()) return Input::axis("Tilt");
  if (float x = Input::axis("Horizontal"); x != 0) return x;
  // Without a sensor or a stick, the mouse's sideways place in the window stands in for tilt.
  Vec2 m = Input::mousePosition();
  if (Screen::width <= 0 || (m.x == 0 && m.y == 0)) return 0;
  // With a gain of 1.5, full lock comes at 5/6 of the width: (0.833 * 2 - 1) * 1.5 = 1.
  return std::clamp((m.x / float(Screen::width) * 2 - 1) * tiltGain, -1.f, 1.f);
}

void VehicleControls::dragWheel() {
  const UIElement* e = steeringWheel ? UILayout::elementOf(steeringWheel->gameObject()) : nullptr;
  bool following = false;
  if (e && wheelSteering) {
    Vec2 c = (e->min + e->max) * 0.5f;
    float r = std::max(e->max.x - e->min.x, e->max.y - e->min.y) * 0.5f;
    for (const Touch& t : Input::touches()) {
      Vec2 d = t.position - c;
      // Only a touch that begins inside the wheel's circle takes hold of it; one that slides in
      // from outside is ignored.
      if (wheelFinger_ < 0 && t.phase == TouchPhase::Began && glm::length(d) <= r) {
        wheelFinger_ = t.fingerId;
        lastPointerAngle_ = std::atan2(d.x, d.y);
      }
      if (t.fingerId != wheelFinger_) continue;
      if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
        wheelFinger_ = -1;
        break;
      }
      following = true;
      // The last angle is kept and the finger still counts as following, so the wheel neither
      // jumps nor springs back while the finger crosses the hub.
      if (glm::length(d) < r * 0.1f) break;  // too near the hub to tell a direction
      float a = std::atan2(d.x, d.y);
      float delta = a - lastPointerAngle_;
      // Takes the short way round: from 170 to -170 degrees gives -340, which becomes +20.
      if (delta > kPi) delta -= 2 * kPi;
      if (delta < -kPi) delta += 2 * kPi;
      lastPointerAngle_ = a;
      wheelAngle_ = std::clamp(wheelAngle_ + delta * 180.f / kPi, -wheelLock, wheelLock);
    }
    // A finger that vanished from the touch list without an Ended phase must also let go, or no
    // new finger could take the wheel.
    if (!following) wheelFinger_ = -1;
  } else {
    wheelFinger_ = -1;
  }
  // A wheel that is let go turns back to the middle.
  if (!following) {
    float back = 360.f * Time::unscaledDeltaTime;
    // Clamping the step to the remaining angle lands exactly on 0 without overshoot; 200 degrees
    // takes about 0.56 s.
    wheelAngle_ -= std::clamp(wheelAngle_, -back, back);
  }
  // The wheel's picture turns with it (clockwise to the right), the knob on its rim with it.
  if (steeringWheel) steeringWheel->transform().setLocalEulerAngles(Vec3(0, 0, -wheelAngle_));
}

void VehicleControls::Update() {
  bool buttons = !tiltSteering && !wheelSteering;
  show(buttonSteering, buttons);
  if (steeringWheel) show(steeringWheel->gameObject(), wheelSteering);
  dragWheel();

  throttle = std::max({KeyBindings::held(throttleAction) ? 1.f : 0.f, held(throttlePedal) ? 1.f : 0.f, Input::axis("Throttle")});
  brake = std::max({KeyBindings::held(brakeAction) ? 1.f : 0.f, held(brakePedal) ? 1.f : 0.f, Input::axis("Brake")});

  float want = 0;
  if (KeyBindings::held(leftAction) || (buttons && held(steerLeft))) want -= 1;
  if (KeyBindings::held(rightAction) || (buttons && held(steerRight))) want += 1;
  float dt = std::min(Time::unscaledDeltaTime, 0.1f);
  float ramp = steerRamp * dt;
  // With steerRamp 2.5 and a 0.02 s frame the step is 0.1, so the keys reach full lock in 10
  // frames. The clamp ends exactly on the target, which lets the test for 0 below hand over to the
  // other sources.
  if (want != 0 || digital_ != 0) digital_ += std::clamp(want - digital_, -ramp * 2, ramp * 2);
  if (want != 0 && std::fabs(digital_) > std::fabs(want)) digital_ = want;
  float stick = Input::axis("Horizontal");
  // Keys and buttons outrank the rest, and keep doing so after release until the ramp is back at
  // 0.
  if (want != 0 || digital_ != 0) steer = digital_;
  else if (stick != 0) steer = stick;
  else if (tiltSteering) steer = tilt();
  else if (wheelSteering) steer = wheelAngle_ / std::max(1.f, wheelLock);
  else steer = 0;

  int g = gear && gear->value > 0.5f ? 1 : 0;
  for (Vehicle* v : vehicles) {
    // Undriven vehicles, such as trailers, keep their own inputs.
    if (!v || !v->isActiveAndEnabled() || !v->driven) continue;
    v->throttle = throttle;
    v->brake = brake;
    v->steer = steer;
    v->gear = g;
  }
}

// Without this the vehicles would go on with the last inputs written by Update. The gear stays as
// it was.
void VehicleControls::OnDisable() {
  for (Vehicle* v : vehicles)
    if (v) v->throttle = v->brake = v->steer = 0;
}

void VehicleControls::describe(Describe<VehicleControls>& d) {
  d.field("vehicles", &VehicleControls::vehicles)
      .field("throttlePedal", &VehicleControls::throttlePedal)
      .field("brakePedal", &VehicleControls::brakePedal)
      .field("steerLeft", &VehicleControls::steerLeft)
      .field("steerRight", &VehicleControls::steerRight)
      .field("gear", &VehicleControls::gear)
      .field("buttonSteering", &VehicleControls::buttonSteering)
      .field("steeringWheel", &VehicleControls::steeringWheel)
      .field("tiltSteering", &VehicleControls::tiltSteering)
      .field("wheelSteering", &VehicleControls::wheelSteering)
      .field("steerRamp", &VehicleControls::steerRamp)
      .field("wheelLock", &VehicleControls::wheelLock)
      .field("tiltGain", &VehicleControls::tiltGain)
      .field("throttleAction", &VehicleControls::throttleAction, std::string("truck_throttle"))
      .field("brakeAction", &VehicleControls::brakeAction, std::string("truck_brake"))
      .field("leftAction", &VehicleControls::leftAction, std::string("truck_left"))
      .field("rightAction", &VehicleControls::rightAction, std::string("truck_right"))
      .field("throttle", &VehicleControls::throttle)
      .field("brake", &VehicleControls::brake)
      .field("steer", &VehicleControls::steer);
}
