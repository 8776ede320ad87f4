// The rail test track's keyboard driver: W/S or Up/Down throttle, Space brake, R reverse,
// J junction.
#include "platform/physics/test_driver.h"

#include <string>

#include "platform/input.h"
#include "platform/object.h"
#include "platform/physics/physics3d.h"
#include "platform/physics/rail.h"
#include "platform/time.h"
#include "platform/ui.h"

// Turns keys into throttle, brake and reverse state in Update() and applies that state to the
// train elsewhere: FixedUpdate() sets the drag of the train's own body, LateUpdate() the torque
// and drag of its wheels. The junction is two colliders of which one is enabled at a time, and
// Start() opens the through track.
void RailTestDriver::describe(Describe<RailTestDriver>& d) {
  d.field("train", &RailTestDriver::train)
      .field("speedText", &RailTestDriver::speedText)
      .field("throughTrack", &RailTestDriver::throughTrack)
      .field("branchTrack", &RailTestDriver::branchTrack)
      .field("torque", &RailTestDriver::torque, 20000.f)
      .field("brakeDrag", &RailTestDriver::brakeDrag, 3.f)
      .field("dragspeed", &RailTestDriver::dragspeed, 0.15f)
      .field("throttle", &RailTestDriver::throttle, 0.f)
      .field("braking", &RailTestDriver::braking, false)
      .field("reverse", &RailTestDriver::reverse, false);
  d.op("ToggleJunction", &RailTestDriver::ToggleJunction);
}

void RailTestDriver::Start() {
  if (throughTrack) throughTrack->setEnabled(true);
  if (branchTrack) branchTrack->setEnabled(false);
}

void RailTestDriver::ToggleJunction() {
  if (!throughTrack || !branchTrack) return;
  // The new state comes from the branch alone and the through track gets its opposite, so one
  // toggle also settles a pair that was in the same state.
  bool branch = !branchTrack->enabled();
  branchTrack->setEnabled(branch);
  throughTrack->setEnabled(!branch);
}

void RailTestDriver::Update() {
  float dt = Time::deltaTime;
  if (Input::getKey("W") || Input::getKey("Up")) throttle = clamp01(throttle + 0.5f * dt);
  if (Input::getKey("S") || Input::getKey("Down")) throttle = clamp01(throttle - 0.5f * dt);
  if (Input::getKeyDown("Space")) braking = true;
  if (Input::getKeyUp("Space")) braking = false;
  if (Input::getKeyDown("R")) reverse = !reverse;
  if (Input::getKeyDown("J")) ToggleJunction();
}

void RailTestDriver::FixedUpdate() {
  if (!train || braking) return;
  // Full throttle removes the drag and none gives 1; while braking, the last value stays.
  if (auto* body = train->gameObject()->getComponent<Rigidbody>()) body->drag = 1 - throttle;
}

void RailTestDriver::LateUpdate() {
  if (!train) return;
  float dt = Time::deltaTime;
  float push = throttle * torque * (reverse ? -2.f : 1.f);
  for (RailWheel* w : train->wheels()) {
    Rigidbody* rb = w->body();
    rb->maxAngularVelocity = 80;
    rb->AddRelativeTorque(Vec3(push, 0, 0));
    // The brake builds up gradually, closing a fraction dt * dragspeed of the remaining gap each
    // frame, and lets go at once on release.
    rb->drag = braking ? lerpClamped(rb->drag, brakeDrag, dt * dragspeed) : 0.f;
  }
  if (speedText && !train->wheels().empty())
    speedText->text = "Speed: " + std::to_string(int(glm::length(train->wheels().front()->body()->velocity())) * 5);
}
