// The oncoming lane's sensor: off from a crossing's "tta" marker to its "ttd" marker.
#include "truck/OncomingSensor.h"

#include "platform/physics/physics3d.h"

void OncomingSensor::OnEnable() {
  if (sensor) sensor->setActive(true);
}

void OncomingSensor::OnTriggerEnter(Collider* other) {
  if (!other || !sensor) return;
  if (other->compareTag("tta")) sensor->setActive(false);
  if (other->compareTag("ttd")) sensor->setActive(true);
}

void OncomingSensor::describe(Describe<OncomingSensor>& d) { d.field("sensor", &OncomingSensor::sensor); }
