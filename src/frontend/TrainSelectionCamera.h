// The garage camera: glides to a follow point, turns to the train, and lets a drag move the
// follow point within limits around the train.
#pragma once
#include "platform/registry.h"

class TrainSelectionCamera : public Behaviour {
 public:
  GameObject* trainSelectionUI = nullptr;
  GameObject* _StaticPos = nullptr;  // NOLINT(bugprone-reserved-identifier): scene files use this name
  GameObject* target = nullptr;
  float fHeightDamping = 3.f;
  float rotationDamping = 3.f;
  GameObject* _Target = nullptr;  // NOLINT(bugprone-reserved-identifier): scene files use this name
  Vec3 _startTouchPoint{0};
  Vec3 _currentTouchPoint{0};
  Vec3 _targetStartPos{0};
  Vec3 transformEulerAngles{0};
  bool _bIsTouch = false;
  Vec3 _touchPosInScreen{0};
  float xLowerLimit = -2.f, xHigherLimit = 2.f;
  float yLowerLimit = 0.f, yHigherLimit = 3.f;
  float zLowerLimit = 0.f, zHigherLimit = 0.f;
  float xTouchLowerPos = 0.f, xTouchHigherPos = 0.f;
  float yTouchLowerPos = 0.f, yTouchHigherPos = 0.f;
  // The radius about `target` within which the train on show turns, and the share of the view's
  // width it may take (the arrows stand at the sides): the camera stands far enough back for
  // the whole train to fit at the window's aspect (a radius of 0: wherever it is put).
  float fitRadius = 0.f;
  float fitWidth = 1.f;

  void Start() override;
  void Update() override;
  // Points the camera at a train; without `_target` it goes back to the default follow point.
  void ChangeTrainCamera(GameObject* _target, GameObject* _trainEngineTarget);
  // The least distance from `target` at which a sphere of `fitRadius` fits the view.
  float fitDistance() const;
  static void describe(Describe<TrainSelectionCamera>& d);

 private:
  void applyTouch(const Vec3& pos);
};
