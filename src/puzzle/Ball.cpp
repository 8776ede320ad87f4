// The ball's run along the waypoints, star pick-ups and the arrival on the goal.
#include "puzzle/Ball.h"

#include <cmath>

#include "platform/physics/physics2d.h"
#include "platform/time.h"
#include "puzzle/GameManagerBall.h"
#include "puzzle/SoundManagerBall.h"

// Moves the ball towards one waypoint at a time while move is set, turning it to face the way it
// goes. The controller fills waypoints first and sets move last; when the run ends, the ball
// clears move and calls FinishLevel once. Stars met on the way are counted in the controller, and
// that count goes to the completion dialog after a short wait.
void Ball::Awake() { waypoints.clear(); }

void Ball::AddWaypoint(GameObject* tile) { waypoints.push_back(tile); }
void Ball::ClearWaypoints() { waypoints.clear(); }

void Ball::RotateTowards(const Vec3& target) {
  Vec3 p = transform().position();
  Vec2 d(target.x - p.x, target.y - p.y);
  if (glm::length(d) < 1e-6f) return;
  d = glm::normalize(d);
  // The picture faces down at angle zero, hence the extra 90: a target straight to the right gives
  // 0 + 90, one straight above 90 + 90.
  transform().setEulerAngles(Vec3(0, 0, glm::degrees(std::atan2(d.y, d.x)) + 90.f));
}

void Ball::Update() {
  GameManagerBall* gm = GameManagerBall::instance;
  if (move && !waypoints.empty()) {
    if (!targetWaypoint) {
      targetWaypointNum = 0;
      targetWaypoint = waypoints[0];
    }
    Vec3 p = transform().position();
    Vec3 goal = targetWaypoint->transform.position();
    goal.z = p.z;  // the ball rolls over the tiles, in its own layer
    Vec3 d = goal - p;
    float len = glm::length(d), step = movSpeed * Time::deltaTime;
    // Within one step of the goal the ball lands exactly on it, so it cannot overshoot.
    transform().setPosition(len <= step ? goal : p + d / len * step);
    bool arrived = len <= step;
    if (!arrived) {
      RotateTowards(goal);
    } else if (targetWaypointNum < int(waypoints.size()) - 1) {
      ++targetWaypointNum;
      targetWaypoint = waypoints[size_t(targetWaypointNum)];
    }
    if (move && targetWaypointNum + 1 == int(waypoints.size()) && arrived && !finished_ && gm) {
      if (!gm->goalAchieved) {
        if (SoundManagerBall* s = SoundManagerBall::instance) s->PlaySound(s->goalSound);
        gm->goalAchieved = true;
      }
      move = false;
      finished_ = true;
      gm->FinishLevel();
    }
  }
  if (gm && gm->goalAchieved) {
    if (timer < 1.2f) timer += Time::deltaTime;
    // Repeats on later frames too; ShowLevelCompletedDialog returns early while its dialog is up.
    if (timer > 1.2f) gm->ShowLevelCompletedDialog(gm->stars);
  }
}

void Ball::OnTriggerEnter2D(Collider2D* other) {
  GameManagerBall* gm = GameManagerBall::instance;
  if (!other || !gm || gm->goalAchieved || !other->gameObject()->compareTag("star-collectable")) return;
  // A star that is already hidden must not count twice.
  if (!other->gameObject()->activeSelf()) return;
  other->gameObject()->setActive(false);
  gm->stars++;
  if (SoundManagerBall* s = SoundManagerBall::instance) s->PlaySound(s->scoreSound);
}

void Ball::describe(Describe<Ball>& d) {
  d.field("move", &Ball::move, false)
      .field("waypoints", &Ball::waypoints)
      .field("targetWaypointNum", &Ball::targetWaypointNum, 0)
      .field("targetWaypoint", &Ball::targetWaypoint)
      .field("movSpeed", &Ball::movSpeed, 4.f)
      .field("timer", &Ball::timer, 0.f);
}
