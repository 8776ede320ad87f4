// Train models in the garage.
#include "frontend/SelectionTrainScript.h"

#include "frontend/TrainSelectionCamera.h"
#include "platform/object.h"
#include "platform/scene.h"

// Remembers where the follow point stood, and on each enabling puts it back and hands it to the
// garage camera with the look-at point.
void SelectionTrainScript::Awake() {
  if (TrainFrontViewCameraPos) _startPos = TrainFrontViewCameraPos->transform.localPosition();
}

void SelectionTrainScript::OnEnable() {
  // The reset must come before the camera call: ChangeTrainCamera takes its drag limits from the
  // follow point's current local position, so a dragged point would shift them.
  ResetToOriginalPos();
  if (auto* cam = World::findObjectOfType<TrainSelectionCamera>())
    cam->ChangeTrainCamera(TrainFrontViewCameraPos, TrainEngineTarget);
}

void SelectionTrainScript::setParent(GameObject* _parent) { gameObject()->setParent(_parent); }

void SelectionTrainScript::ResetToOriginalPos() {
  if (TrainFrontViewCameraPos) TrainFrontViewCameraPos->transform.setLocalPosition(_startPos);
}

void SelectionTrainScript::describe(Describe<SelectionTrainScript>& d) {
  d.field("_startPos", &SelectionTrainScript::_startPos)
      .field("TrainFrontViewCameraPos", &SelectionTrainScript::TrainFrontViewCameraPos)
      .field("TrainEngineTarget", &SelectionTrainScript::TrainEngineTarget)
      .op("ResetToOriginalPos", &SelectionTrainScript::ResetToOriginalPos);
}
