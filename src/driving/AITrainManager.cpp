// Physics AI trains.
#include "driving/AITrainManager.h"

#include "driving/AITrackChanger.h"
#include "platform/object.h"
#include "platform/time.h"

namespace {
constexpr float kTorque = 20000;
}

void AITrainManager::LateUpdate() {
  // Tuned, as the player's train, as the push of one frame at 60 frames a second.
  float t = Time::perFrameScaled(kTorque);
  for (Rigidbody* w : wheelBody)
    if (w) w->AddRelativeTorque(Vec3(t, 0, 0));
}

void AITrainManager::OnTriggerEnter(Collider* other) {
  GameObject* o = other->gameObject();
  if (o->name != "AITrackStart" && o->name != "AITrackEnd") return;
  if (auto* junction = o->getComponent<AITrackChanger>()) junction->ChangeTracks();
}

void AITrainManager::describe(Describe<AITrainManager>& d) { d.field("wheelBody", &AITrainManager::wheelBody); }
