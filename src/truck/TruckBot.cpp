// The truck bot: pure-pursuit steering along the route, speed held to the route's limits.
#include "truck/TruckBot.h"

#include <algorithm>
#include <cmath>

#include "platform/input.h"
#include "platform/object.h"
#include "platform/physics/vehicle.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "truck/GameManager.h"
#include "truck/MM_Manager.h"
#include "truck/PlayerScript.h"
#include "truck/Timer_Script.h"
#include "truck/TruckRoute.h"

namespace {
// Plays a level by itself: run() steps the game frame by frame, and in each frame either presses a
// waiting button or lets drive() turn the vehicle's place on the route into throttle, brake and
// steering axes. The loop ends when a result panel shows, when time runs out or when the game
// manager changes. The vehicle and the route are looked up afresh each frame, while the bot keeps
// the route's distances and its last nearest point between frames.
bool shown(GameObject* o) { return o && o->activeInHierarchy(); }

// Levels count from 1 and children from 0, so level 3 reads child 2. A number outside the list
// gives null, on which drive() lets go of the controls.
TruckRoute* routeOf(int level) {
  GameManager* gm = GameManager::instance;
  if (!gm || !gm->levels || level < 1 || level > int(gm->levels->children().size())) return nullptr;
  return gm->levels->children()[size_t(level - 1)]->getComponentInChildren<TruckRoute>(true);
}

// An active, interactable button of one of these names.
std::string pressable(const std::vector<std::string>& names) {
  // The first match in the order of the found buttons wins; the order of the names plays no part.
  for (Button* b : World::findObjectsOfType<Button>())
    if (b->interactable && std::find(names.begin(), names.end(), b->gameObject()->name) != names.end())
      return b->gameObject()->name;
  return "";
}
}  // namespace

// Read from the panels alone; completion is tested first, so it wins if both are showing.
std::string TruckBot::outcome() {
  GameManager* gm = GameManager::instance;
  if (!gm) return "";
  if (shown(gm->levelcomplete_panel)) return "complete";
  if (shown(gm->levelfailed_panel)) return "failed";
  return "";
}

Vehicle* TruckBot::driving() {
  for (PlayerScript* p : World::findObjectsOfType<PlayerScript>())
    if (Vehicle* v = p->gameObject()->getComponent<Vehicle>(); v && v->isActiveAndEnabled()) return v;
  return nullptr;
}

// Zeroes the axes that drive() writes, so that no pedal stays pressed during a button press or
// after the run.
void TruckBot::release() {
  Input::setAxis("Throttle", 0);
  Input::setAxis("Brake", 0);
  Input::setAxis("Horizontal", 0);
}

void TruckBot::drive(Vehicle* v, float dt) {
  TruckRoute* r = routeOf(MM_Manager::lvlnumber);
  if (!v || !r || r->points.size() < 2) {
    release();
    return;
  }
  const auto& pts = r->points;
  // A new route rebuilds the running distances: points 10 m and then 5 m apart give 0, 10, 15. The
  // search index restarts too, as the old one may lie beyond the new list.
  if (route_ != r) {
    route_ = r;
    along_.assign(pts.size(), 0.f);
    for (size_t i = 1; i < pts.size(); ++i) along_[i] = along_[i - 1] + glm::distance(pts[i - 1], pts[i]);
    near_ = 0;
  }
  Vec3 p = v->transform().position();
  // The nearest point, looked for a little behind and well ahead of the last one (a vehicle
  // that takes over further on finds its place from the whole route).
  auto flat = [](Vec3 a) { return Vec3(a.x, 0, a.z); };
  // The test against 5 keeps the unsigned index from wrapping below zero.
  size_t lo = near_ > 5 ? near_ - 5 : 0, hi = std::min(pts.size(), near_ + 60);
  float best = 1e30f;
  size_t bi = near_;
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = lo; i < hi; ++i) {
      float d = glm::distance(flat(pts[i]), flat(p));
      if (d < best) best = d, bi = i;
    }
    // With nothing within 25 m in the window, the second pass searches the whole route.
    if (best < 25) break;
    lo = 0, hi = pts.size();
  }
  near_ = bi;
  float speed = v->speed();
  float look = 7 + 0.9f * std::max(0.f, speed);
  // The aim point lies farther ahead the faster the vehicle goes. At speed 10 it is 16 m on; with
  // points every 10 m that is point 1 plus 0.6 of the next segment.
  float s = along_[bi] + look;
  size_t j = bi;
  while (j + 1 < pts.size() && along_[j + 1] < s) ++j;
  Vec3 goal = pts[j];
  if (j + 1 < pts.size()) {
    float seg = along_[j + 1] - along_[j];
    // Points that coincide give a segment of no length, so the division is skipped.
    float k = seg > 1e-3f ? std::clamp((s - along_[j]) / seg, 0.f, 1.f) : 0.f;
    goal = pts[j] + (pts[j + 1] - pts[j]) * k;
  }
  Vec3 f = flat(v->transform().forward());
  Vec3 to = flat(goal - p);
  float alpha = 0;
  if (glm::length(f) > 1e-4f && glm::length(to) > 1e-4f) {
    f = glm::normalize(f);
    to = glm::normalize(to);
    // Facing +z with the goal toward +x gives atan2(1, 0), a quarter turn to the right.
    alpha = std::atan2(f.z * to.x - f.x * to.z, f.x * to.x + f.z * to.z);  // positive: goal to the right
  }
  const float wheelbase = 4.2f;
  // Wheel angle of the arc to the goal: standing still with the goal 30 degrees off, atan(8.4 *
  // 0.5 / 7) is about 31 degrees.
  float delta = std::atan(2 * wheelbase * std::sin(alpha) / look) * 180.f / 3.14159265f;
  // The angle counted as full lock shrinks with speed, to half of maxSteerAngle at steerEaseSpeed;
  // the axis is the wanted angle as a share of it.
  float limit = v->maxSteerAngle / (1 + std::fabs(speed) / std::max(0.1f, v->steerEaseSpeed));
  float steer = std::clamp(delta / std::max(1.f, limit), -1.f, 1.f);
  // Keep to the lowest limit of the road ahead, braking in time for it.
  float target = 1e9f;
  // The view ahead is 12 m plus 3.5 s of travel, 47 m at speed 10. A point without a speed counts
  // as 12.
  for (size_t i = bi; i < pts.size() && along_[i] < along_[bi] + 12 + speed * 3.5f; ++i)
    target = std::min(target, i < r->speeds.size() ? r->speeds[i] : 12.f);
  float throttle = std::clamp((target - speed) * 0.45f, 0.f, 1.f);
  // Braking starts only 0.8 over the target, so between the two the vehicle coasts instead of
  // switching from pedal to pedal.
  float brake = speed > target + 0.8f ? std::clamp((speed - target) * 0.35f, 0.f, 1.f) : 0.f;
  if (bi + 1 >= pts.size()) throttle = 0.3f;  // the finish lies at the route's end
  (void)dt;
  Input::setAxis("Throttle", throttle);
  Input::setAxis("Brake", brake);
  Input::setAxis("Horizontal", steer == 0 ? 1e-4f : steer);
}

// Returns true when it pressed something, and run() then leaves out driving for that frame. With
// no screen to close, a gear value above 0.5 is answered with the "drive" button.
bool TruckBot::closeScreens(Driver& d) {
  std::string b = pressable({"closeit", "closecaminsok", "close2ndins", "later"});
  if (b.empty()) {
    GameManager* gm = GameManager::instance;
    if (gm && gm->_gear && gm->_gear->value > 0.5f && !pressable({"drive"}).empty()) b = "drive";
  }
  if (b.empty()) return false;
  release();
  d.execute("press " + b);
  return true;
}

std::string TruckBot::run(Driver& d) {
  GameManager* gm = GameManager::instance;
  if (!gm) return "";
  // The level's clock and a minute more of game time; a frame cap besides, for a game that
  // stays slowed.
  Timer_Script* clock = World::findObjectOfType<Timer_Script>();
  float levelTime = std::max(clock ? clock->Count : 0.f, Timer_Script::timeOf(MM_Manager::lvlnumber));
  double limit = Time::time + levelTime + 60;
  // For 170 s of level time at 60 frames a second this is about 28,200 frames.
  int frames = int((levelTime + 60) / d.frameTime) * 2 + 600;
  TruckBot bot;
  for (int i = 0; i < frames; ++i) {
    if (std::string o = outcome(); !o.empty()) {
      bot.release();
      return "ok " + o;
    }
    // Tested after the outcome, so a result reached in the step that passes the limit still
    // counts.
    if (Time::time > limit) break;
    if (!bot.closeScreens(d)) bot.drive(driving(), d.frameTime);
    d.stepFrames(1);
    // Only the addresses are compared; the old manager may be gone by now and must not be read.
    if (GameManager::instance != gm) {
      bot.release();
      return "error the level was left during autoplay";
    }
  }
  bot.release();
  return "error the level reached no outcome";
}
