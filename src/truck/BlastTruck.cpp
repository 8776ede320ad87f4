// Charging truck.
#include "truck/BlastTruck.h"

#include <cmath>

#include "platform/scene.h"
#include "platform/time.h"

BlastTruck* BlastTruck::instance = nullptr;

void BlastTruck::Awake() { becomeInstance(instance); }

// The target is looked up at once and again a second later, for an "Engine" that appears late;
// until there is one the truck only runs straight on.
void BlastTruck::Start() {
  FindEngine();
  invoke("FindEngine", 1.f);
}

void BlastTruck::FindEngine() {
  if (!TrainEngine) TrainEngine = World::find("Engine");
}

void BlastTruck::FixedUpdate() {
  if (!isActive) return;
  Transform& t = transform();
  t.setPosition(t.position() + t.forward() * (float(speed) * Time::deltaTime));
  if (TrainEngine && !TrainEngine->destroyed()) {
    Vec3 to = TrainEngine->transform.position() - t.position();
    if (glm::length(to) > 1e-3f) t.lookAt(TrainEngine->transform.position());
  }
}

void BlastTruck::BlastHere() {
  if (_blastEffect) World::instantiate(_blastEffect, transform().position(), Quat(1, 0, 0, 0), gameObject());
  invoke("Delay", 1.f, [this] { World::destroy(gameObject()); });
}

void BlastTruck::describe(Describe<BlastTruck>& d) {
  d.field("isActive", &BlastTruck::isActive)
      .field("speed", &BlastTruck::speed, 20)
      .field("TrainEngine", &BlastTruck::TrainEngine)
      .field("_blastEffect", &BlastTruck::_blastEffect)
      .op("FindEngine", &BlastTruck::FindEngine)
      .op("BlastHere", &BlastTruck::BlastHere);
}
