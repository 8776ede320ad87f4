// Marker on each garage train model: the point the camera follows and the point it looks at.
#pragma once
#include "platform/registry.h"

class SelectionTrainScript : public Behaviour {
 public:
  Vec3 _startPos{0};
  GameObject* TrainFrontViewCameraPos = nullptr;
  GameObject* TrainEngineTarget = nullptr;

  void Awake() override;
  // Shown on the turntable: the garage camera turns to this train.
  void OnEnable() override;
  void setParent(GameObject* _parent);
  void ResetToOriginalPos();
  static void describe(Describe<SelectionTrainScript>& d);
};
