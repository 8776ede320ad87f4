// The driving bot and the console's `autoplay` for driving levels.
#include "driving/DrivingBot.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <queue>

#include "core/GameManager1.h"
#include "driving/LevelManager.h"
#include "driving/TrackChanger.h"
#include "driving/TrainController.h"
#include "driving/TrainManager.h"
#include "driving/TurnManager.h"
#include "platform/log.h"
#include "platform/rail/rail.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace {
bool shows(GameObject* o) { return o && o->activeInHierarchy(); }

// Pieces that continue `p`, switched on or not.
std::vector<RailPiece*> successors(RailPiece* p) {
  std::vector<RailPiece*> out;
  Vec3 dir;
  p->pointAt(p->length(), &dir);
  Vec3 end = p->endPoint();
  for (RailPiece* q : RailPiece::all()) {
    if (q == p || !q->gameObject()->activeInHierarchy()) continue;
    Vec3 d2;
    q->pointAt(0, &d2);
    if (glm::length(q->startPoint() - end) <= 0.75f && glm::dot(dir, d2) > 0.5f) out.push_back(q);
  }
  return out;
}

float distanceTo(RailPiece* p, const Vec3& target) {
  float best = 1e30f, len = p->length();
  for (float s = 0; s <= len + 0.5f; s += 2.f) best = std::min(best, glm::length(p->pointAt(s) - target));
  return best;
}

// Presses a widget the way a player does; a control that is hidden from the player is not used.
bool press(const std::string& name) {
  for (Clickable* c : World::findObjectsOfType<Clickable>()) {
    if (c->gameObject()->name != name || !c->isActiveAndEnabled() || !c->interactable) continue;
    c->pointerDown();
    c->click();
    c->pointerUp();
    return true;
  }
  return false;
}

Button* button(const std::string& name) {
  for (Button* b : World::findObjectsOfType<Button>())
    if (b->gameObject()->name == name && b->isActiveAndEnabled() && b->interactable) return b;
  return nullptr;
}
}  // namespace

bool DrivingBot::plan() {
  TrainManager* tm = TrainManager::instance;
  if (!tm || !TrainController::instance) return false;
  vehicle_ = tm->gameObject()->getComponent<RailVehicle>();
  GameObject* station = World::findWithTag("EndStation");
  if (!vehicle_ || !vehicle_->currentPiece() || !station) return false;
  Vec3 goalPos = station->transform.position();
  RailPiece* goal = nullptr;
  float best = 1e30f;
  for (RailPiece* p : RailPiece::all()) {
    if (!p->gameObject()->activeInHierarchy()) continue;
    float d = distanceTo(p, goalPos);
    if (d < best) best = d, goal = p;
  }
  // Breadth-first over the track from the piece the train stands on.
  std::map<RailPiece*, RailPiece*> from;
  std::queue<RailPiece*> open;
  RailPiece* start = vehicle_->currentPiece();
  from[start] = nullptr;
  open.push(start);
  while (!open.empty() && !from.count(goal)) {
    RailPiece* p = open.front();
    open.pop();
    for (RailPiece* q : successors(p))
      if (!from.count(q)) from[q] = p, open.push(q);
  }
  if (!from.count(goal)) return false;
  std::vector<RailPiece*> path;
  for (RailPiece* p = goal; p; p = from[p]) path.push_back(p);
  std::reverse(path.begin(), path.end());
  choices_.clear();
  auto changers = World::findObjectsOfType<TrackChanger>(true);
  auto turns = World::findObjectsOfType<TurnManager>(true);
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    if (successors(path[i]).size() < 2) continue;
    RailPiece* want = path[i + 1];
    int turn = 0;
    for (TrackChanger* tc : changers) {
      if (tc->NewTrack != want) continue;
      for (TurnManager* t : turns)
        if (t->_trackChanger == tc) turn = t->_turn == turnmode::LEFT ? -1 : t->_turn == turnmode::RIGHT ? 1 : 0;
    }
    choices_.push_back({want, turn});
  }
  next_ = 0;
  LOG_INFO("driving bot: route of {} pieces, {} junction choices", path.size(), choices_.size());
  return true;
}

std::string DrivingBot::outcome() {
  TrainController* tc = TrainController::instance;
  if (!tc) return "";
  if (shows(tc->LF_PopUp)) return "failed";
  if (shows(tc->LC_PopUp) || shows(tc->NextLevelPopUp)) return "complete";
  return "";
}

void DrivingBot::steerJunctions() {
  const auto& route = vehicle_->route();
  while (next_ < choices_.size() && std::find(route.begin(), route.end(), choices_[next_].piece) != route.end()) ++next_;
  if (next_ >= choices_.size()) return;
  int want = choices_[next_].turn;
  TrainController* tc = TrainController::instance;
  if (tc->turnVal == want && lastTurnPressed_ == want) return;
  const char* name = want < 0 ? "TurnLeft" : want > 0 ? "TurnRight" : "TurnNone";
  if (!press(name)) {
    // The button is not on screen (a guided level reveals it later): the choice is the same.
    if (want < 0) tc->TurnLeft();
    else if (want > 0) tc->TurnRight();
    else tc->TurnNone();
  }
  lastTurnPressed_ = want;
}

void DrivingBot::holdSpeed() {
  TrainController* tc = TrainController::instance;
  bool cab = tc->Dashboard && tc->Dashboard->activeInHierarchy();
  Scrollbar* lever = cab ? tc->Dashboard_Scrollbar : tc->scrollbar;
  float v = std::fabs(vehicle_->speed);
  float target = float(cruiseSpeed) / 5.f - 0.5f;
  Button* brake = button("BrakePressed");
  if (braking_) {
    if (v < target + 0.5f && brake) {
      brake->pointerUp();
      braking_ = false;
    }
    return;
  }
  float want = std::clamp(0.92f + 0.04f * (target - v), 0.f, 1.f);
  if (v > target + 2.5f) want = 0;
  if (lever) lever->setValue(want);
  zeroLeverFrames_ = want == 0 ? zeroLeverFrames_ + 1 : 0;
  // Braking only once the lever is at 0, or the last throttle torque keeps pushing.
  if (v > target + 4.f && zeroLeverFrames_ > 6 && brake) {
    brake->pointerDown();
    braking_ = true;
  }
}

void DrivingBot::tick() {
  TrainController* tc = TrainController::instance;
  if (!tc || !vehicle_) return;
  if (Time::timeScale == 0 && shows(tc->PausePopUp)) press("pResume");
  GameManager1* gm = GameManager1::getInstance();
  if (gm && gm->isGameOver) return;
  steerJunctions();
  holdSpeed();
}
