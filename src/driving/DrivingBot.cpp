// The driving bot.
#include "driving/DrivingBot.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <queue>

#include "core/GameManager1.h"
#include "driving/SignalManager.h"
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

// Lets go of a held button; one that has lost its press already (its release was seen) gets the
// release of a lifted finger, so a latched brake comes off.
void release(Button* b) {
  if (b->pressed)
    b->pointerUp();
  else
    invokeEvent(b->onUp);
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
  path_ = path;
  pathStart_.clear();
  float acc = 0;
  for (RailPiece* p : path_) {
    pathStart_.push_back(acc);
    acc += p->totalLength();
  }
  frontOffset_ = 0;
  for (RailCar* car : consist_->cars()) {
    float ahead = glm::dot(car->transform().position() - tm->transform().position(), consist_->heading()) +
                  car->frontBogie;
    frontOffset_ = std::max(frontOffset_, ahead);
  }
  frontOffset_ += 3;  // the body reaches a little beyond its leading bogie
  signals_.clear();
  for (SignalManager* sig : World::findObjectsOfType<SignalManager>()) {
    float at = along(sig->transform().position());
    if (at >= 0) signals_.push_back({sig, at});
  }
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

// Route distance of the point of the planned route nearest to p (within 8 m), or -1.
float DrivingBot::along(const Vec3& p) const {
  float best = 8, at = -1;
  for (size_t i = 0; i < path_.size(); ++i) {
    float d = 0;
    float s = path_[i]->nearest(p, &d);
    if (d < best) best = d, at = pathStart_[i] + s;
  }
  return at;
}

float DrivingBot::routePosition() const {
  if (!consist_) return -1;
  auto under = consist_->piecesUnder();
  Vec3 p = TrainManager::instance ? TrainManager::instance->transform().position() : Vec3(0);
  // Only the pieces under the train are searched: a later stretch of the route may pass close by.
  for (RailPiece* piece : under)
    for (size_t i = 0; i < path_.size(); ++i)
      if (path_[i] == piece) {
        float d = 0;
        float s = piece->nearest(p, &d);
        if (d < 4) return pathStart_[i] + s + frontOffset_;
      }
  return along(p) + frontOffset_;
}

float DrivingBot::redSignalAhead() const {
  float front = routePosition();
  for (const Signal& s : signals_) {
    bool red = s.signal->Red && s.signal->Red->activeInHierarchy();
    if (red && s.at > front - 2) return s.at - front;
  }
  return -1;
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
      release(brake);
      braking_ = false;
    }
    return;
  }
  // A press shorter than the brake's one second stays latched until the next release.
  if (tc->isBraking && brake) release(brake);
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

// Lever at 0 and the brake held until the train stands a few metres before the signal; the
// body drag alone stops a train within about a metre per m/s of speed.
void DrivingBot::stopForSignal(float v) {
  TrainController* tc = TrainController::instance;
  bool cab = tc->Dashboard && tc->Dashboard->activeInHierarchy();
  Scrollbar* lever = cab ? tc->Dashboard_Scrollbar : tc->scrollbar;
  if (lever) lever->setValue(0);
  lever_ = 0.5f;
  ++zeroLeverFrames_;
  auto* brake = dynamic_cast<Button*>(widget("BrakePressed"));
  if (!braking_ && brake && v > 0.2f && zeroLeverFrames_ > 6) {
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
  float v = std::fabs(consist_->speed());
  float red = obeySignals ? redSignalAhead() : -1;
  if (red >= 0 && red < v * 1.6f + 12.f + (stopping_ ? 25.f : 0.f)) {
    stopping_ = true;
    stopForSignal(v);
    return;
  }
  stopping_ = false;
  holdSpeed();
}
