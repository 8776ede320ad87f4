// Waypoint trains.
#include "driving/AITrainMovement.h"

#include <algorithm>

#include "platform/object.h"
#include "platform/time.h"

// Moves an object along its waypoints by setting its position each frame, with waypointID as the
// point it is heading for. Start rewinds to the first point, and Update does nothing until
// _IsStart is set.
void AITrainMovement::Start() {
  waypointID = 0;
  if (!_transform) _transform = gameObject();
}

void AITrainMovement::Update() {
  // A route without points has nowhere to go: the train stays where it stands.
  if (!_IsStart || !_transform || _WayPoints.empty()) return;
  Transform& t = _transform->transform;
  Vec3 at = t.position();
  int last = int(_WayPoints.size()) - 1;
  waypointID = std::clamp(waypointID, 0, last);
  // Moves on by at most one point a frame, as soon as the train is within the radius, so it can
  // cut corners. At the last point the index stays, and the train runs on to the point itself.
  if (glm::length(_WayPoints[size_t(waypointID)] - at) <= _fWayPointRadius) waypointID = std::min(waypointID + 1, last);
  Vec3 to = _WayPoints[size_t(waypointID)] - at;
  float left = glm::length(to);
  float step = Time::deltaTime * _Speed;
  if (left <= 1e-6f) return;
  // Lands exactly on the point when the step would overshoot: 0.05 to go and a step of 0.2 moves
  // only 0.05.
  t.setPosition(step >= left ? _WayPoints[size_t(waypointID)] : at + to * (step / left));
}

void AITrainMovement::describe(Describe<AITrainMovement>& d) {
  d.field("_IsStart", &AITrainMovement::_IsStart, false)
      .field("_WayPoints", &AITrainMovement::_WayPoints)
      .field("_Speed", &AITrainMovement::_Speed, 2.f)
      .field("_fWayPointRadius", &AITrainMovement::_fWayPointRadius, 1.f)
      .field("waypointID", &AITrainMovement::waypointID, 0)
      .field("_transform", &AITrainMovement::_transform);
}
