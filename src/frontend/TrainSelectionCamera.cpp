// Garage camera motion and drags.
#include "frontend/TrainSelectionCamera.h"

#include <algorithm>
#include <cmath>

#include "frontend/TrainSelectionHandler.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/render.h"
#include "platform/time.h"

// Moves the garage camera a fraction of the way to its follow point each frame while turning it
// towards the look-at point. SelectionTrainScript supplies both points through ChangeTrainCamera,
// which also sets the drag limits. A drag never moves the camera itself: applyTouch shifts the
// follow point, and Update glides after it. Start must run before drags count, since it measures
// the screen area in which they may begin.
void TrainSelectionCamera::Start() {
  if (trainSelectionUI) trainSelectionUI->setActive(true);
  float w = float(Screen::width), h = float(Screen::height);
  // An eighth of the width on either side and a tenth of the height at top and bottom are left to
  // the buttons: at 1280 by 720, drags start between x 160 and 1120 and y 72 and 648.
  xTouchLowerPos = w * 0.125f;
  xTouchHigherPos = w - w * 0.125f;
  yTouchLowerPos = h / 10.f;
  yTouchHigherPos = h - h / 10.f;
}

void TrainSelectionCamera::ChangeTrainCamera(GameObject* _target, GameObject* _trainEngineTarget) {
  // The early return leaves the look-at point and the drag limits of the last train in place.
  if (!_target) {
    _Target = _StaticPos;
    fHeightDamping = 2.f;
    return;
  }
  _Target = _target;
  target = _trainEngineTarget;
  _targetStartPos = _target->transform.localPosition();
  // The limits surround the point's position at this moment: x = 3 allows 1 to 5. Height runs from
  // 0 to 3 above the start.
  xLowerLimit = _targetStartPos.x - 2.f;
  xHigherLimit = _targetStartPos.x + 2.f;
  yLowerLimit = 0.f;
  yHigherLimit = _targetStartPos.y + 3.f;
}

void TrainSelectionCamera::Update() {
  GameObject* follow = _Target ? _Target : _StaticPos;
  float dt = Time::deltaTime;
  if (target) {
    Vec3 dir = target->transform.position() - transform().position();
    // A camera practically on the look-at point has no direction to normalize, so it keeps its
    // rotation.
    if (glm::length(dir) > 1e-5f) {
      Quat look = glm::quatLookAt(-glm::normalize(dir), Vec3(0, 1, 0));
      // The turn covers a share of what is left: a damping of 3 at 0.02 s gives 6%. The clamp
      // stops a long frame from overshooting.
      transform().setRotation(glm::slerp(transform().rotation(), look, clamp01(dt * rotationDamping)));
    }
  }
  if (follow) {
    Vec3 goal = follow->transform.position();
    // A narrow (tall) view shows less of the table's width from the same point: the camera
    // stands back along its line to the train until the whole train fits.
    if (target) {
      Vec3 from = target->transform.position(), away = goal - from;
      float d = glm::length(away), need = fitDistance();
      // If the follow point is 4 away and 6 is needed, the offset is stretched by 1.5. A point
      // already far enough stays put.
      if (d > 1e-3f && d < need) goal = from + away * (need / d);
    }
    Vec3 p = transform().position();
    transform().setPosition(p + (goal - p) * clamp01(dt * fHeightDamping));
  }

  auto* garage = TrainSelectionHandler::_instance;
  // Drags count only once the garage has set isCamRotation, and only the first touch is read.
  if (!garage || !garage->isCamRotation || Input::touchCount() == 0) return;
  Touch t = Input::getTouch(0);
  Vec3 pos(t.position.x, t.position.y, 0);
  if (t.phase == TouchPhase::Began && !_bIsTouch) {
    _bIsTouch = true;
    _touchPosInScreen = pos;
    _startTouchPoint = pos;
  } else if ((t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) && _bIsTouch) {
    _bIsTouch = false;
    applyTouch(pos);
  } else if ((t.phase == TouchPhase::Moved || t.phase == TouchPhase::Stationary) && _bIsTouch) {
    applyTouch(pos);
  }
}

float TrainSelectionCamera::fitDistance() const {
  auto* cam = gameObject()->getComponent<Camera>();
  // Zero means no least distance, so Update leaves the follow point where it is.
  if (!cam || fitRadius <= 0 || Screen::width <= 0 || Screen::height <= 0) return 0;
  float halfHigh = glm::radians(std::clamp(cam->fieldOfView, 1.f, 179.f)) / 2;
  // The half angle across comes from the half angle up, scaled by aspect and usable width. With a
  // 60 degree view, aspect 0.5 and fitWidth 1 it is about 16.1 degrees.
  float halfWide = std::atan(std::tan(halfHigh) * std::clamp(fitWidth, 0.1f, 1.f) * float(Screen::width) / float(Screen::height));
  // The narrower angle decides. The sine is used because the view's edge touches the sphere's
  // side: radius 2 needs a distance of 4 at 30 degrees and about 7.2 at 16.1.
  return fitRadius / std::sin(std::min(halfHigh, halfWide));
}

void TrainSelectionCamera::applyTouch(const Vec3& pos) {
  _touchPosInScreen = pos;
  _currentTouchPoint = pos;
  // A drag that starts near an edge belongs to the buttons there, not to the camera.
  if (_startTouchPoint.x < xTouchLowerPos || _startTouchPoint.x > xTouchHigherPos ||
      _startTouchPoint.y < yTouchLowerPos || _startTouchPoint.y > yTouchHigherPos)
    return;
  float dx = _currentTouchPoint.x - _startTouchPoint.x;
  float dy = _currentTouchPoint.y - _startTouchPoint.y;
  // Fifty pixels make one unit, so 100 pixels across shift the point by 2. Height goes against the
  // drag's sign.
  _targetStartPos.x = std::clamp(_targetStartPos.x + dx / 50.f, xLowerLimit, xHigherLimit);
  _targetStartPos.y = std::clamp(_targetStartPos.y - dy / 50.f, yLowerLimit, yHigherLimit);
  if (_Target) _Target->transform.setLocalPosition(_targetStartPos);
  // The next call then adds only the new movement. It also means that a drag reaching the edge
  // zone stops there until a new touch begins.
  _startTouchPoint = _currentTouchPoint;
}

void TrainSelectionCamera::describe(Describe<TrainSelectionCamera>& d) {
  d.field("trainSelectionUI", &TrainSelectionCamera::trainSelectionUI)
      .field("_StaticPos", &TrainSelectionCamera::_StaticPos)
      .field("target", &TrainSelectionCamera::target)
      .field("fHeightDamping", &TrainSelectionCamera::fHeightDamping, 3.f)
      .field("rotationDamping", &TrainSelectionCamera::rotationDamping, 3.f)
      .field("_Target", &TrainSelectionCamera::_Target)
      .field("_startTouchPoint", &TrainSelectionCamera::_startTouchPoint)
      .field("_currentTouchPoint", &TrainSelectionCamera::_currentTouchPoint)
      .field("_targetStartPos", &TrainSelectionCamera::_targetStartPos)
      .field("transformEulerAngles", &TrainSelectionCamera::transformEulerAngles)
      .field("_bIsTouch", &TrainSelectionCamera::_bIsTouch)
      .field("_touchPosInScreen", &TrainSelectionCamera::_touchPosInScreen)
      .field("xLowerLimit", &TrainSelectionCamera::xLowerLimit)
      .field("xHigherLimit", &TrainSelectionCamera::xHigherLimit)
      .field("yLowerLimit", &TrainSelectionCamera::yLowerLimit)
      .field("yHigherLimit", &TrainSelectionCamera::yHigherLimit)
      .field("zLowerLimit", &TrainSelectionCamera::zLowerLimit)
      .field("zHigherLimit", &TrainSelectionCamera::zHigherLimit)
      .field("xTouchLowerPos", &TrainSelectionCamera::xTouchLowerPos)
      .field("xTouchHigherPos", &TrainSelectionCamera::xTouchHigherPos)
      .field("yTouchLowerPos", &TrainSelectionCamera::yTouchLowerPos)
      .field("yTouchHigherPos", &TrainSelectionCamera::yTouchHigherPos)
      .field("fitRadius", &TrainSelectionCamera::fitRadius, 0.f)
      .field("fitWidth", &TrainSelectionCamera::fitWidth, 1.f);
}
