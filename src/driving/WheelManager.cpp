// Wheel drag: pulled towards 3 while braking (further and faster after an overspeed), else 0.
#include "driving/WheelManager.h"

#include "driving/TrainController.h"
#include "driving/TrainManager.h"
#include "platform/time.h"

// Limits how fast the wheel's body may spin, then adjusts its drag each frame from the brake state
// that TrainController shares.
void WheelManager::Awake() {
  if (auto* rb = gameObject()->getComponent<Rigidbody>()) rb->maxAngularVelocity = 80;
}

void WheelManager::Update() {
  if (TrainManager::instance && TrainManager::instance->isDummyAI) return;
  auto* rb = gameObject()->getComponent<Rigidbody>();
  TrainController* tc = TrainController::instance;
  if (!rb || !tc) return;
  float dt = Time::deltaTime;
  if (tc->isPanicBrakes) rb->drag = lerpClamped(rb->drag, 10, dt * dragspeed * 2);
  // Braking builds up gradually: at 0.15 and a 0.02 s frame, each step closes 0.003 of the gap to
  // 3.
  if (tc->isBraking)
    rb->drag = lerpClamped(rb->drag, 3, dt * dragspeed);
  else
    rb->drag = 0;
}

void WheelManager::describe(Describe<WheelManager>& d) { d.field("dragspeed", &WheelManager::dragspeed, 0.15f); }
