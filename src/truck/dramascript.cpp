// Oil filling.
#include "truck/dramascript.h"

#include "platform/physics/physics3d.h"
#include "truck/FollowCamera.h"

// Runs the timed handover to the second vehicle: enabling the object starts the sequence
// "filling", which waits, clears the filling scene away, brings in the vehicle and camera target,
// and shows an instruction last. The sequence is started by the name that describe() registers, so
// both strings must stay the same.
void dramascript::OnEnable() { startSequence("filling"); }

Task dramascript::filling() {
  co_await wait(8.f);
  if (BoxCollider* c = gameObject()->getComponent<BoxCollider>()) c->setEnabled(false);
  if (dramascene) dramascene->setActive(false);
  if (oilfillinganim) oilfillinganim->setActive(false);
  if (secondveh) secondveh->setActive(true);
  if (truckCamera)
    if (FollowCamera* f = truckCamera->getComponent<FollowCamera>()) f->player = secondTruckCamPos;
  if (level2arrows) level2arrows->setActive(true);
  // The instruction thus comes 10 s after the start, 2 s after the second vehicle appears.
  co_await wait(2.f);
  if (instruction_lvl2) instruction_lvl2->setActive(true);
}

void dramascript::describe(Describe<dramascript>& d) {
  d.field("dramascene", &dramascript::dramascene)
      .field("oilfillinganim", &dramascript::oilfillinganim)
      .field("level2arrows", &dramascript::level2arrows)
      .field("instruction_lvl2", &dramascript::instruction_lvl2)
      .field("secondveh", &dramascript::secondveh)
      .field("truckCamera", &dramascript::truckCamera)
      .field("secondTruckCamPos", &dramascript::secondTruckCamPos)
      .sequence("filling", &dramascript::filling);
}
