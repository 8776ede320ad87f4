// Train effects: wheel turn, exhaust and brake sparks.
#include "driving/TrainEffects.h"

#include <cmath>

#include "driving/TrainController.h"
#include "driving/TrainManager.h"
#include "platform/object.h"
#include "platform/particles.h"
#include "platform/physics/rail.h"
#include "platform/time.h"

// Drives a train's visible effects from two sources: the consist's speed turns the wheels, and the
// TrainManager on the same object supplies the throttle for the exhaust. Sparks also need the
// driver's brake flags from TrainController. Without a consist the speed counts as 0, so wheels
// stand still and no sparks fly.
void TrainEffects::Start() { consist_ = gameObject()->getComponentInParent<RailConsist>(); }

void TrainEffects::Update() {
  float v = consist_ ? consist_->speed() : 0.f;
  if (Time::deltaTime > 0 && wheelRadius > 0) {
    // Distance over radius gives radians: 10 m/s for 0.02 s on a 0.5 m wheel is 0.4, about 23
    // degrees. The remainder keeps the angle small on long runs.
    turn_ = std::fmod(turn_ + glm::degrees(v * Time::deltaTime / wheelRadius), 360.f);
    // The wheels stand on their rims (turned 90 degrees about z); the turn is about their axles.
    for (GameObject* w : wheels)
      if (w) w->transform.setLocalEulerAngles(Vec3(turn_, 0, 90));
  }
  auto* manager = gameObject()->getComponent<TrainManager>();
  if (exhaust) {
    float throttle = manager ? manager->speedSlider : 0.f;
    // With the default rates, half throttle gives 6 + 22 * 0.5 = 17.
    exhaust->rate = idleExhaust + (fullExhaust - idleExhaust) * throttle;
  }
  TrainController* tc = TrainController::instance;
  // The absolute speed lets sparks show in reverse too.
  bool braking = manager && !manager->isDummyAI && tc && (tc->isBraking || tc->isPanicBrakes) && std::fabs(v) > sparkSpeed;
  for (ParticleSystem* s : sparks)
    if (s) s->emitting = braking;
}

void TrainEffects::describe(Describe<TrainEffects>& d) {
  d.field("wheels", &TrainEffects::wheels)
      .field("wheelRadius", &TrainEffects::wheelRadius, 0.5f)
      .field("exhaust", &TrainEffects::exhaust)
      .field("idleExhaust", &TrainEffects::idleExhaust, 6.f)
      .field("fullExhaust", &TrainEffects::fullExhaust, 28.f)
      .field("sparks", &TrainEffects::sparks)
      .field("sparkSpeed", &TrainEffects::sparkSpeed, 3.f);
}
