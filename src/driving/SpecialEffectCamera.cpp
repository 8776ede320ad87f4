// Look-at camera.
#include "driving/SpecialEffectCamera.h"

#include "platform/interpolation.h"
#include "platform/object.h"
#include "platform/scene.h"

// Looks up the object named CamPos once, then turns towards its drawn position in every
// LateUpdate, holding the last direction if it is missing or destroyed.
void SpecialEffectCamera::Start() { CamPos = World::find("CamPos"); }

void SpecialEffectCamera::LateUpdate() {
  if (CamPos && !CamPos->destroyed()) transform().lookAt(Interpolation::drawnPosition(CamPos->transform));
}

void SpecialEffectCamera::describe(Describe<SpecialEffectCamera>& d) {
  d.field("CamPos", &SpecialEffectCamera::CamPos);
}
