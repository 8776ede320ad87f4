// Safety instruction trigger.
#include "truck/CamTrigger.h"

#include "platform/physics/physics3d.h"
#include "platform/time.h"

// A collider tagged "ptank" brings up the panel, slows time to a crawl and switches this object
// off, which ends further triggering.
void CamTrigger::OnTriggerEnter(Collider* other) {
  if (!other || !other->compareTag("ptank")) return;
  if (saftyins) saftyins->setActive(true);
  Time::timeScale = 0.00001f;
  gameObject()->setActive(false);
}

void CamTrigger::describe(Describe<CamTrigger>& d) { d.field("saftyins", &CamTrigger::saftyins); }
