// Car alarm.
#include "truck/CollisionItemCar.h"

// Enabling the object starts an endless loop that flips each light's own state, so lights set
// opposite in the scene alternate.
void CollisionItemCar::OnEnable() { startSequence("alarm"); }

Task CollisionItemCar::alarm() {
  for (;;) {
    for (GameObject* l : AlarmLights)
      if (l) l->setActive(!l->activeSelf());
    // The floor keeps a zero or negative delay from becoming no wait.
    co_await wait(AlarmDelay > 0.01f ? AlarmDelay : 0.01f);
  }
}

void CollisionItemCar::describe(Describe<CollisionItemCar>& d) {
  d.field("AlarmLights", &CollisionItemCar::AlarmLights)
      .field("AlarmDelay", &CollisionItemCar::AlarmDelay, 1.f)
      .sequence("alarm", &CollisionItemCar::alarm);
}
