// The driving bot.
#include "driving/DrivingBot.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <queue>

#include "core/GameManager1.h"
#include "driving/TrackChanger.h"
#include "driving/TrainController.h"
#include "driving/TrainManager.h"
#include "driving/TurnManager.h"
#include "platform/log.h"
#include "platform/physics/rail.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace {
bool shows(GameObject* o) { return o && o->activeInHierarchy(); }

// Pieces that continue `p`, switched on or not.
std::vector<RailPiece*> successors(RailPiece* p, const std::vector<RailPiece*>& all) {
  std::vector<RailPiece*> out;
  float len = p->totalLength();
  Vec3 end = p->pointAt(len), dir = p->tangentAt(len);
  for (RailPiece* q : all) {
    if (q == p) continue;
    if (glm::length(q->pointAt(0) - end) <= 0.5f && glm::dot(dir, q->tangentAt(0)) > 0.7f) out.push_back(q);
  }
  return out;
}

// Presses a widget the way a player does; a control hidden from the player is not found.
Clickable* widget(const std::string& name) {
  for (Clickable* c : World::findObjectsOfType<Clickable>())
    if (c->gameObject()->name == name && c->isActiveAndEnabled() && c->interactable) return c;
  return nullptr;
}

bool press(const std::string& name) {
  Clickable* c = widget(name);
  if (!c) return false;
  c->pointerDown();
  c->click();
  c->pointerUp();
  return true;
}
}  // namespace

bool DrivingBot::plan() {
  TrainManager* tm = TrainManager::instance;
  if (!tm || !TrainController::instance) return false;
  consist_ = tm->gameObject()->getComponent<RailConsist>();
  GameObject* station = World::findWithTag("EndStation");
  if (!consist_ || !station) return false;
  if (!consist_->attached()) consist_->place();
  auto under = consist_->piecesUnder();
  if (under.empty()) return false;
  auto all = World::findObjectsOfType<RailPiece>();
  Vec3 goalPos = station->transform.position();
  RailPiece* goal = nullptr;
  float best = 1e30f;
  for (RailPiece* p : all) {
    float d = 0;
    p->nearest(goalPos, &d);
    if (d < best) best = d, goal = p;
  }
  // Breadth-first over the track from the piece under the train's front.
  std::map<RailPiece*, RailPiece*> from;
  std::queue<RailPiece*> open;
  RailPiece* start = under.front();
  from[start] = nullptr;
  open.push(start);
  while (!open.empty() && !from.count(goal)) {
    RailPiece* p = open.front();
    open.pop();
    for (RailPiece* q : successors(p, all))
      if (!from.count(q)) from[q] = p, open.push(q);
  }
  if (!from.count(goal)) return false;
  std::vector<RailPiece*> path;
  for (RailPiece* p = goal; p; p = from[p]) path.push_back(p);
  std::reverse(path.begin(), path.end());
  choices_.clear();
  auto changers = World::findObjectsOfType<TrackChanger>(true);
  auto managers = World::findObjectsOfType<TurnManager>(true);
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    if (successors(path[i], all).size() < 2) continue;
    RailPiece* want = path[i + 1];
    int turn = 0;
    for (TrackChanger* tc : changers) {
      if (!tc->NewTrack || tc->NewTrack->gameObject() != want->gameObject()) continue;
      for (TurnManager* t : managers)
        if (t->_trackChanger == tc) turn = t->_turn == turnmode::LEFT ? -1 : t->_turn == turnmode::RIGHT ? 1 : 0;
    }
    choices_.push_back({want, turn});
  }
  next_ = 0;
  LOG_INFO("driving bot: route of {} pieces, {} junction choices", path.size(), choices_.size());
  return true;
}

std::vector<int> DrivingBot::turns() const {
  std::vector<int> out;
  for (auto& c : choices_) out.push_back(c.turn);
  return out;
}

std::string DrivingBot::outcome() {
  TrainController* tc = TrainController::instance;
  if (!tc) return "";
  if (shows(tc->LF_PopUp)) return "failed";
  if (shows(tc->LC_PopUp) || shows(tc->NextLevelPopUp)) return "complete";
  return "";
}

void DrivingBot::steerJunctions() {
  auto under = consist_->piecesUnder();
  while (next_ < choices_.size() && std::find(under.begin(), under.end(), choices_[next_].piece) != under.end())
    ++next_;
  if (next_ >= choices_.size()) return;
  int want = choices_[next_].turn;
  TrainController* tc = TrainController::instance;
  if (tc->turnVal == want && lastTurnPressed_ == want) return;
  const char* name = want < 0 ? "TurnLeft" : want > 0 ? "TurnRight" : "TurnNone";
  if (!press(name)) {
    // The button is not on screen (a guided level reveals it later): the choice is the same.
    if (want < 0)
      tc->TurnLeft();
    else if (want > 0)
      tc->TurnRight();
    else
      tc->TurnNone();
  }
  lastTurnPressed_ = want;
}

void DrivingBot::holdSpeed() {
  TrainController* tc = TrainController::instance;
  bool cab = tc->Dashboard && tc->Dashboard->activeInHierarchy();
  Scrollbar* lever = cab ? tc->Dashboard_Scrollbar : tc->scrollbar;
  float v = std::fabs(consist_->speed());
  float target = float(cruiseSpeed) / 5.f - 0.5f;
  auto* brake = dynamic_cast<Button*>(widget("BrakePressed"));
  if (braking_) {
    if (v < target + 0.5f && brake) {
      brake->pointerUp();
      braking_ = false;
    }
    return;
  }
  // Full lever to get going, then a slow correction around the lever that holds the speed.
  if (v < target - 4.f)
    lever_ = 1;
  else
    lever_ = std::clamp(lever_ + 0.004f * (target - v), 0.f, 1.f);
  float want = v > target + 2.5f ? 0.f : lever_;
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
  if (!tc || !consist_) return;
  if (Time::timeScale == 0 && shows(tc->PausePopUp)) press("pResume");
  GameManager1* gm = GameManager1::getInstance();
  if (gm && gm->isGameOver) return;
  steerJunctions();
  holdSpeed();
}
