// Waypoint path following in the fixed step, so that the colliders it carries move with physics.
#include "platform/path_follower.h"

#include <cmath>

#include "platform/object.h"
#include "platform/time.h"

void PathFollower::Start() {
  if (waypoints.empty()) return;
  int n = int(waypoints.size());
  // The second modulo brings a negative startIndex into range: with 4 waypoints, -1 gives -1, then
  // 3, so the object starts at the last point.
  int i = ((startIndex % n) + n) % n;
  transform().setPosition(waypoints[size_t(i)]);
  target_ = (i + 1) % n;
  if (n > 1) face(waypoints[size_t(target_)] - waypoints[size_t(i)]);
}

void PathFollower::face(const Vec3& dir) {
  Vec3 flat(dir.x, 0, dir.z);
  // A vertical or zero-length leg has no heading, so the object keeps the one it had.
  if (glm::length(flat) < 1e-4f) return;
  // Yaw counts from +z towards +x: a direction of (1, 0, 0) gives 90 degrees.
  float yaw = std::atan2(flat.x, flat.z) * 180.f / 3.14159265f;
  transform().setEulerAngles(Vec3(0, yaw, 0));
}

void PathFollower::FixedUpdate() {
  if (holds_ > 0 || done_ || waypoints.size() < 2) return;
  if (waited_ < startDelay) {
    waited_ += Time::deltaTime;
    return;
  }
  // The step's distance is a budget that runs on past a waypoint, so corners cost no speed. At 8
  // m/s and a 0.02 s step it is 0.16 m; with 0.1 m to the goal, 0.06 m goes into the next leg.
  float left = speed * Time::deltaTime;
  Vec3 p = transform().position();
  while (left > 0) {
    Vec3 goal = waypoints[size_t(target_)];
    Vec3 d = goal - p;
    float dist = glm::length(d);
    if (dist > left) {
      p += d * (left / dist);
      face(d);
      break;
    }
    p = goal;
    left -= dist;
    if (target_ + 1 >= int(waypoints.size()) && !loop) {
      done_ = true;
      break;
    }
    target_ = (target_ + 1) % int(waypoints.size());
  }
  transform().setPosition(p);
}

void PathFollower::describe(Describe<PathFollower>& d) {
  d.field("waypoints", &PathFollower::waypoints)
      .field("speed", &PathFollower::speed)
      .field("loop", &PathFollower::loop)
      .field("startIndex", &PathFollower::startIndex)
      .field("startDelay", &PathFollower::startDelay)
      .op("pause", &PathFollower::pause)
      .op("resume", &PathFollower::resume);
}
