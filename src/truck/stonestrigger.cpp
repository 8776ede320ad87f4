// Falling stones.
#include "truck/stonestrigger.h"

#include "platform/object.h"
#include "platform/particles.h"
#include "platform/physics/physics3d.h"

// Releases the stones when a collider tagged "ptank" enters: their bodies are handed to the
// physics, their dust starts, and two further objects are switched off. Empty entries are skipped.
void stonestrigger::OnTriggerEnter(Collider* other) {
  if (!other || !other->compareTag("ptank")) return;
  for (GameObject* s : stones) {
    if (!s) continue;
    if (Rigidbody* rb = s->getComponent<Rigidbody>()) {
      // Gravity does not move a kinematic body, so this flag must be cleared as well.
      rb->isKinematic = false;
      rb->useGravity = true;
    }
    // a falling stone trails dust
    for (ParticleSystem* dust : s->getComponentsInChildren<ParticleSystem>()) dust->emitting = true;
  }
  if (camt) camt->setActive(false);
  if (camt2) camt2->setActive(false);
}

void stonestrigger::describe(Describe<stonestrigger>& d) {
  d.field("stones", &stonestrigger::stones).field("camt", &stonestrigger::camt).field("camt2", &stonestrigger::camt2);
}
