// Planner: crossing occupancy by time, signals held while a way ahead is not clear.
#include "manage_train/ManageTrainPlanner.h"

#include <algorithm>
#include <cmath>

#include "manage_train/AddForce.h"
#include "manage_train/DetectChild.h"
#include "manage_train/InGameManager.h"
#include "manage_train/SignalManagerPaperTrain.h"
#include "manage_train/SwithchManager.h"
#include "manage_train/SwitchCollision.h"
#include "platform/object.h"
#include "platform/physics/physics3d.h"
#include "platform/physics/rail.h"
#include "platform/physics/world3d.h"
#include "platform/scene.h"

namespace {
// Plays a level by forecasting when each train will occupy each stretch of track that it shares
// with others. plan() runs first and turns the scene into marks: zones, signals, finishes and
// obstacles, each at a distance along a rail piece. tick() then walks the track ahead of every
// engine, turns the zones it meets into time spans, and lets a train past its signal only if its
// spans keep clear of those already committed. The result is a list of objects to tap; the caller
// does the tapping. Events point into marks_, so the marks must stay unchanged while a Way is in
// use.
constexpr float kJoin = 0.2f;        // piece ends closer than this meet
constexpr float kLookAhead = 7.f;    // a train this close to its signal is decided for
constexpr float kMargin = 1.2f;      // seconds kept between two trains at one crossing
constexpr float kHalfCar = 1.3f;
constexpr float kSignalReach = 2.2f;  // an engine this far past a signal's centre still stands in it

Vec2 flat(const Vec3& v) { return {v.x, v.z}; }

// Where two centre lines cross, as distances along each.
bool crossing(const std::vector<Vec3>& a, const std::vector<float>& ca, const std::vector<Vec3>& b,
              const std::vector<float>& cb, float& sa, float& sb, float& sine) {
  for (size_t i = 0; i + 1 < a.size(); ++i)
    for (size_t j = 0; j + 1 < b.size(); ++j) {
      // Solves p + u*r = q + w*t on the ground plane. With p (0,0), r (10,0), q (4,-3) and t
      // (0,6), den is 60, u is 0.4 and w is 0.5, so the lines meet 4 along the first and 3 along
      // the second. Only the first meeting found is reported.
      Vec2 p = flat(a[i]), r = flat(a[i + 1]) - p, q = flat(b[j]), t = flat(b[j + 1]) - q;
      float den = r.x * t.y - r.y * t.x;
      // Parallel segments and segments of no length end here, which also keeps the divisions below
      // away from zero.
      if (std::abs(den) < 1e-6f) continue;
      Vec2 qp = q - p;
      float u = (qp.x * t.y - qp.y * t.x) / den, w = (qp.x * r.y - qp.y * r.x) / den;
      if (u < 0 || u > 1 || w < 0 || w > 1) continue;
      sa = ca[i] + u * (ca[i + 1] - ca[i]);
      sb = cb[j] + w * (cb[j + 1] - cb[j]);
      sine = std::abs(den) / (glm::length(r) * glm::length(t));
      return true;
    }
  return false;
}

float nearestOn(RailPiece* p, const Vec3& at, float& dist) { return p->nearest(at, &dist); }
}  // namespace

// The piece a train rolls onto from the end of p: it must be on, start within kJoin of that end
// and head roughly the same way. If several fit, the first in pieces_ is taken; null means that
// the track ends.
RailPiece* ManageTrainPlanner::next(RailPiece* p) const {
  Vec3 end = p->pointAt(p->totalLength());
  Vec3 dir = p->tangentAt(p->totalLength());
  for (RailPiece* q : pieces_) {
    if (q == p || !q->isOn()) continue;
    if (glm::distance(q->pointAt(0), end) > kJoin) continue;
    if (glm::dot(q->tangentAt(0), dir) < 0.7f) continue;
    return q;
  }
  return nullptr;
}

void ManageTrainPlanner::plan() {
  World3D* w = World3D::current();
  pieces_.clear();
  marks_.clear();
  if (!w) return;
  for (RailPiece* p : w->pieces())
    if (p->totalLength() > 1e-3f) pieces_.push_back(p);
  int zone = 0;
  // Crossings of centre lines that do not meet at their ends.
  for (size_t i = 0; i < pieces_.size(); ++i)
    for (size_t j = i + 1; j < pieces_.size(); ++j) {
      RailPiece *a = pieces_[i], *b = pieces_[j];
      float sa, sb, sine;
      if (!crossing(a->world_, a->cumulative_, b->world_, b->cumulative_, sa, sb, sine)) continue;
      bool atEnds = (sa < kJoin || sa > a->totalLength() - kJoin) && (sb < kJoin || sb > b->totalLength() - kJoin);
      if (atEnds) continue;
      // The flatter the crossing, the longer two trains stay close to each other, so the zone
      // grows as the sine shrinks: 2.4 at a right angle, 4.2 at a sine of 0.5, and never more than
      // 8.
      float reach = std::min(8.f, 1.8f / std::max(sine, 0.2f) + 0.6f);
      // Both pieces get the same zone number; that shared number is how tick() sees that two
      // trains want the same place.
      marks_[a].push_back({sa, 0, zone, reach});
      marks_[b].push_back({sb, 0, zone, reach});
      ++zone;
    }
  // Merges: two pieces that end where one goes on.
  std::vector<bool> used(pieces_.size(), false);
  for (size_t i = 0; i < pieces_.size(); ++i) {
    if (used[i]) continue;
    Vec3 e = pieces_[i]->pointAt(pieces_[i]->totalLength());
    // The list starts with the piece itself, so a size below 2 means nothing else ends here. Zone
    // numbers run on from the crossings, which keeps the two sorts apart.
    std::vector<size_t> ending{i};
    for (size_t j = i + 1; j < pieces_.size(); ++j)
      if (glm::distance(pieces_[j]->pointAt(pieces_[j]->totalLength()), e) < kJoin) ending.push_back(j);
    if (ending.size() < 2) continue;
    for (size_t k : ending) {
      used[k] = true;
      marks_[pieces_[k]].push_back({pieces_[k]->totalLength(), 0, zone, 4.f});
    }
    // The piece that goes on from the merge carries the zone too, so a train that has just passed
    // the joint still counts as being in it.
    for (RailPiece* q : pieces_)
      if (glm::distance(q->pointAt(0), e) < kJoin) marks_[q].push_back({0, 0, zone, 4.f});
    ++zone;
  }
  // Puts a mark on the piece nearest to a point. If none is closer than `within`, no mark is made,
  // and a signal left without one is never decided by tick().
  auto markAt = [&](const Vec3& at, int kind, int id, float within) {
    RailPiece* best = nullptr;
    float bestD = within, bestS = 0;
    for (RailPiece* p : pieces_) {
      float d;
      // Measured on the ground: signal volumes and finish gates stand above the rails.
      float s = nearestOn(p, Vec3(at.x, p->pointAt(0).y, at.z), d);
      if (d < bestD) {
        bestD = d;
        best = p;
        bestS = s;
      }
    }
    if (best) marks_[best].push_back({bestS, kind, id});
  };
  signals_ = World::findObjectsOfType<SignalManagerPaperTrain>();
  for (size_t i = 0; i < signals_.size(); ++i) {
    Vec3 at = signals_[i]->transform().position();
    // The collider's centre can lie away from the object's origin, and the mark belongs where the
    // volume is.
    if (auto* box = signals_[i]->gameObject()->getComponent<BoxCollider>())
      at = signals_[i]->transform().transformPoint(box->center);
    markAt(at, 1, int(i), 2.5f);
  }
  for (GameObject* o : World::allObjects(false))
    if (o->name == "Finish") markAt(o->transform.position(), 2, 0, 3.f);
  for (GameObject* o : World::findAllWithTag("Obstacle")) markAt(o->transform.position(), 3, 0, 3.f);
  // The scans in branchFor() and tick() stop at the first fitting event, so marks must be in order
  // along the piece. Sorting also has to precede the first walk, which takes pointers to them.
  for (auto& [p, list] : marks_) std::sort(list.begin(), list.end(), [](const Mark& x, const Mark& y) { return x.s < y.s; });
  switches_ = World::findObjectsOfType<SwithchManager>();
  wantBranch_.clear();
  for (SwithchManager* sw : switches_) wantBranch_.push_back(branchFor(sw));
}

std::vector<int> ManageTrainPlanner::switchBranches() const { return wantBranch_; }

// Follows the track from a point s along a piece and lists what lies on it by distance from that
// point. Starting 3 along a piece of length 10, a mark at 5 gets distance 2, one at 1 gets -2 and
// stays listed, and the next piece begins at 7.
ManageTrainPlanner::Way ManageTrainPlanner::walk(RailPiece* from, float s, float maxDist, bool followOff) const {
  Way way;
  float base = -s;
  RailPiece* p = from;
  // The guard bounds the number of pieces visited, whatever their lengths, so a closed loop of
  // short pieces still ends.
  for (int guard = 0; p && base < maxDist && guard < 64; ++guard) {
    way.pieces.push_back({p, base});
    if (auto it = marks_.find(p); it != marks_.end())
      for (const Mark& m : it->second) way.events.push_back({base + m.s, &m});
    base += p->totalLength();
    RailPiece* n = next(p);
    if (!n && followOff) {
      Vec3 end = p->pointAt(p->totalLength());
      for (RailPiece* q : pieces_)
        if (q != p && glm::distance(q->pointAt(0), end) < kJoin) n = q;
    }
    p = n;
  }
  return way;
}

// The branch whose way reaches a finish before an obstacle or the end of the track.
int ManageTrainPlanner::branchFor(SwithchManager* sw) const {
  auto good = [&](MeshCollider* c) {
    if (!c) return false;
    auto* piece = c->gameObject()->getComponent<RailPiece>();
    if (!piece) return false;
    // walk() does not ask whether its first piece is on, so a branch that is switched away can be
    // judged too.
    Way way = walk(piece, 0, 400, false);
    for (const Event& e : way.events) {
      if (e.mark->kind == 3) return false;
      if (e.mark->kind == 2) return true;
    }
    return false;
  };
  // Branch 1 wins when both are good and is also the answer when neither is.
  if (good(sw->track1)) return 1;
  if (good(sw->track2)) return 2;
  return 1;
}

std::vector<ManageTrainPlanner::Train> ManageTrainPlanner::trains() const {
  std::vector<Train> out;
  for (AddForce* car : World::findObjectsOfType<AddForce>()) {
    if (!car->isEngine || car->gameObject()->destroyed()) continue;
    Train t{car, kHalfCar, kHalfCar, car->Speed * 50.f, car->TrainStart && !AddForce::Traincrash, {}};
    Vec3 at = car->transform().position();
    if (auto* dc = car->gameObject()->getComponent<DetectChild>())
      for (GameObject* c : dc->child)
        if (c) t.tail = std::max(t.tail, glm::distance(c->transform.position(), at) * 1.08f + kHalfCar);
    auto* consist = car->gameObject()->getComponent<RailConsist>();
    if (!consist) continue;
    std::vector<RailPiece*> under = consist->piecesUnder();
    // An engine with no track under it has no way to forecast and is left out.
    if (under.empty()) continue;
    float d;
    float s = under.front()->nearest(at, &d);
    t.way = walk(under.front(), s, 260);
    out.push_back(t);
  }
  return out;
}

std::vector<GameObject*> ManageTrainPlanner::tick() {
  std::vector<GameObject*> taps;
  // A target is left alone for the three ticks after its tap. Tapping again before the state is
  // seen to change would flip it back. The countdown also runs while the game is paused.
  for (auto it = pending_.begin(); it != pending_.end();)
    it = --it->second <= 0 ? pending_.erase(it) : std::next(it);
  auto tap = [&](GameObject* o) {
    if (pending_.count(o)) return;
    pending_[o] = 4;
    taps.push_back(o);
  };
  if (!outcome().empty() || InGameManager::isGamePaused) return taps;
  for (size_t i = 0; i < switches_.size(); ++i) {
    bool want1 = wantBranch_[i] == 1;
    // isSwitch true stands for branch 1. No switch is tapped while SwitchCollision::inStay is set;
    // the wish is simply tested again next tick.
    if (switches_[i]->isSwitch != want1 && !SwitchCollision::inStay) tap(switches_[i]->gameObject());
  }
  std::vector<Train> all = trains();
  for (auto it = granted_.begin(); it != granted_.end();) {
    bool present = std::any_of(all.begin(), all.end(), [&](const Train& t) { return t.engine == it->first; });
    it = present ? std::next(it) : granted_.erase(it);
  }
  struct Span {
    size_t train;
    int zone;
    float t0, t1;
  };
  std::vector<Span> committed;
  auto spansFrom = [&](size_t ti, float fromD, float toD) {
    std::vector<Span> out;
    const Train& t = all[ti];
    for (const Event& e : t.way.events) {
      // Zones that the tail has already left are dropped. With a zone at 20, reach 2.4, front 1.3,
      // tail 12.1 and speed 5, the span runs from 16.3 / 5 = 3.26 to 34.5 / 5 = 6.9 seconds from
      // now.
      if (e.mark->kind != 0 || e.d + e.mark->reach + t.tail < 0 || e.d < fromD || e.d >= toD) continue;
      float t0 = (e.d - e.mark->reach - t.front) / t.speed, t1 = (e.d + e.mark->reach + t.tail) / t.speed;
      out.push_back({ti, e.mark->id, std::max(0.f, t0), t1});
    }
    return out;
  };
  // The first signal each train meets, and how far off it is.
  std::vector<const Event*> firstSignal(all.size(), nullptr);
  for (size_t i = 0; i < all.size(); ++i) {
    for (const Event& e : all[i].way.events)
      if (e.mark->kind == 1 && e.d > -kSignalReach) {
        firstSignal[i] = &e;
        break;
      }
    float upTo = firstSignal[i] ? firstSignal[i]->d : 1e9f;
    // A train standing in a crossing holds it until it moves on.
    if (!all[i].moving) {
      for (const Event& e : all[i].way.events)
        if (e.mark->kind == 0 && e.d - e.mark->reach - all[i].front <= 0 && e.d + e.mark->reach + all[i].tail >= 0)
          committed.push_back({i, e.mark->id, 0, 1e9f});
      continue;
    }
    // A train only commits itself as far as its signal, unless it is already rolling through.
    for (const Span& s : spansFrom(i, -1e9f, upTo)) committed.push_back(s);
  }
  std::vector<size_t> order;
  for (size_t i = 0; i < all.size(); ++i)
    if (firstSignal[i] && firstSignal[i]->d <= kLookAhead) order.push_back(i);
  // Trains already let through go first, so that their ways are taken before anyone else's.
  auto isGranted = [&](size_t i) {
    auto g = granted_.find(all[i].engine);
    // A grant counts for one signal only; at the next signal the train has to be cleared afresh.
    return g != granted_.end() && g->second == firstSignal[i]->mark->id;
  };
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (isGranted(a) != isGranted(b)) return isGranted(a);
    return firstSignal[a]->d < firstSignal[b]->d;
  });
  std::map<int, bool> wantRed;
  for (size_t i : order) {
    const Event* sig = firstSignal[i];
    int id = sig->mark->id;
    if (wantRed.count(id)) continue;  // the nearer train decides
    float toD = 1e9f;
    // The train is cleared only as far as its next signal, which decides for the zones behind it.
    // The 0.5 keeps the present signal from being taken for the next one.
    for (const Event& e : all[i].way.events)
      if (e.mark->kind == 1 && e.d > sig->d + 0.5f) {
        toD = e.d;
        break;
      }
    std::vector<Span> mine = spansFrom(i, sig->d, toD);
    // A train let through keeps its way: stopping it half through the signal helps nobody.
    if (auto g = granted_.find(all[i].engine); g != granted_.end() && g->second == id) {
      wantRed[id] = false;
      for (const Span& m : mine) committed.push_back(m);
      continue;
    }
    bool safe = true;
    for (const Span& m : mine)
      for (const Span& c : committed)
        if (c.train != i && c.zone == m.zone && m.t0 < c.t1 + kMargin && c.t0 < m.t1 + kMargin) safe = false;
    // A train standing on the way ahead would be run into from behind.
    for (size_t j = 0; j < all.size() && safe; ++j) {
      if (j == i || all[j].moving) continue;
      Vec3 at = all[j].engine->transform().position();
      for (auto& [piece, base] : all[i].way.pieces) {
        float d;
        float s = piece->nearest(at, &d);
        float along = base + s;
        if (d < 0.5f && along > sig->d && along < toD + 0.5f) safe = false;
      }
    }
    wantRed[id] = !safe;
    // Only a train that is let through commits its spans. One that is held claims nothing past its
    // signal, so trains later in the order may still pass.
    if (safe) {
      granted_[all[i].engine] = id;
      for (const Span& m : mine) committed.push_back(m);
    }
  }
  // Signals that no train is close to have no entry here and keep the state they are in.
  for (auto& [id, red] : wantRed) {
    SignalManagerPaperTrain* s = signals_[size_t(id)];
    if (s->SignalOff != red) tap(s->gameObject());
  }
  return taps;
}

// Completion is tested before the crash flag, so a finished level reports "complete" even if that
// flag is set. Without a game manager the level counts as running.
std::string ManageTrainPlanner::outcome() {
  InGameManager* ui = InGameManager::instance;
  if (!ui) return "";
  if (ui->isLevelComplete) return "complete";
  if (AddForce::Traincrash) return "failed";
  return "";
}
