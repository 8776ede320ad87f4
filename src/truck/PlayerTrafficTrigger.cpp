// Traffic sensor switch.
#include "truck/PlayerTrafficTrigger.h"

#include "platform/physics/physics3d.h"

// Switches two sensor objects as a pair: both go on when the component is enabled, then a collider
// tagged "tta" turns them on and one tagged "ttd" turns them off. An unset sensor is skipped.
void PlayerTrafficTrigger::sensors(bool on) {
  if (vehicle1triger) vehicle1triger->setActive(on);
  if (vehicle2triger) vehicle2triger->setActive(on);
}

void PlayerTrafficTrigger::OnEnable() { sensors(true); }

void PlayerTrafficTrigger::OnTriggerEnter(Collider* other) {
  if (!other) return;
  if (other->compareTag("tta")) sensors(true);
  if (other->compareTag("ttd")) sensors(false);
}

void PlayerTrafficTrigger::describe(Describe<PlayerTrafficTrigger>& d) {
  d.field("vehicle1triger", &PlayerTrafficTrigger::vehicle1triger)
      .field("vehicle2triger", &PlayerTrafficTrigger::vehicle2triger);
}
