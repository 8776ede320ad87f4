// Track pieces and consists: the route a train occupies, its motion under wheel torque and drag,
// and the poses of its cars and wheels.
#include "platform/physics/rail.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/object.h"
#include "platform/physics/physics3d.h"
#include "platform/physics/world3d.h"

namespace {
// Builds track centre lines and moves trains along them. Each piece turns its shape into world
// points with running distances; a consist chains such pieces into a route measured by one
// distance u and stores its bogies as offsets behind head_. place() gathers the cars and starts
// the route. After that, step() turns the forces gathered on the bodies into a speed, or follow()
// turns an outside move into a distance, and both go through advance(), which grows and trims the
// route, and then pose(), which writes the transforms.
constexpr float kJoinTolerance = 0.15f;  // ends closer than this meet
constexpr float kMinAlignment = 0.7f;    // a train turns at most ~45° where two pieces meet

Quat lookRotation(const Vec3& forward) {
  Vec3 f = glm::normalize(forward);
  // A direction within about 2.5° of vertical is nearly parallel to the y axis, which would leave
  // the rotation undefined, so z serves as up there.
  Vec3 up = std::fabs(f.y) > 0.999f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  return glm::quatLookAt(-f, up);  // quatLookAt looks down -z; ours is +z
}

void collectBelow(GameObject* o, GameObject* root, std::vector<GameObject*>& out) {
  // The root carries a RailConsist itself and must be let through; a nested one ends the descent,
  // so its cars and bodies are not claimed twice.
  if (o != root && o->getComponent<RailConsist>()) return;  // a consist of its own
  out.push_back(o);
  for (auto* c : o->children()) collectBelow(c, root, out);
}
}  // namespace

// ---- RailPiece ----

void RailPiece::describe(Describe<RailPiece>& d) {
  // An arc is drawn with a point every 3 degrees: a few turns at most, never millions of points.
  d.field("length", &RailPiece::length, 10.f)
      .range(0, 100000)
      .field("angle", &RailPiece::angle, 0.f)
      .range(-1080, 1080)
      .field("gauge", &RailPiece::gauge, 1.435f)
      .field("points", &RailPiece::points);
}

void RailPiece::OnEnable() {
  // The centre line is rebuilt before the piece is registered, so it reflects the object's present
  // position.
  rebuild();
  if (auto* w = World3D::current()) w->add(this);
}

void RailPiece::OnDisable() {
  if (auto* w = World3D::current()) w->remove(this);
}

void RailPiece::OnDestroy() {
  if (auto* w = World3D::current()) w->forgetPiece(this);
}

bool RailPiece::isOn() const {
  if (!isActiveAndEnabled()) return false;
  // A piece with no solid collider cannot be switched that way and counts as on while it is
  // active.
  Collider* c = guide();
  return !c || c->enabled();
}

Collider* RailPiece::guide() const {
  for (auto& comp : object_->components())
    if (auto* c = dynamic_cast<Collider*>(comp.get()); c && !c->isTrigger) return c;
  return nullptr;
}

// Samples the shape in local space, then converts it to world points with the distance run up to
// each. Two or more explicit points win over length and angle. Later changes to the fields or the
// object's transform show only after another call.
void RailPiece::rebuild() {
  std::vector<Vec3> local;
  if (points.size() >= 2) {
    local = points;
  } else if (std::fabs(angle) < 1e-4f) {
    local = {Vec3(0), Vec3(0, 0, std::max(0.01f, length))};
  } else {
    float total = glm::radians(std::fabs(angle));
    // Arc length divided by angle gives the radius: length 10 at 90° gives r = 10 / 1.571 = 6.37,
    // sampled with 31 points and ending at about (6.37, 0, 6.37).
    float r = std::max(0.01f, length) / total;
    float side = angle > 0 ? 1.f : -1.f;
    int n = std::clamp(int(std::ceil(std::min(std::fabs(angle), 1080.f) / 3.f)) + 1, 2, 361);
    for (int i = 0; i < n; ++i) {
      float th = total * float(i) / float(n - 1);
      // The circle's centre lies at side * r on the x axis, so the arc leaves the origin along +z
      // whichever way it bends.
      local.push_back(Vec3(side * r * (1 - std::cos(th)), 0, r * std::sin(th)));
    }
  }
  Mat4 m = object_ ? transform().worldMatrix() : Mat4(1);
  world_.clear();
  cumulative_.clear();
  float acc = 0;
  for (size_t i = 0; i < local.size(); ++i) {
    Vec3 p = Vec3(m * Vec4(local[i], 1));
    // Dropping repeats keeps zero-length segments out of the search and the tangents. If all
    // points coincide just one remains, which is why the readers check for fewer than two.
    if (i > 0 && glm::distance(p, world_.back()) < 1e-4f) continue;  // repeated points add nothing
    // Distances are summed after the world transform, so a scaled object gets the length it really
    // has in the world.
    if (i > 0) acc += glm::distance(p, world_.back());
    world_.push_back(p);
    cumulative_.push_back(acc);
  }
  if (auto* w = World3D::current()) w->piecesMoved();
}

const std::vector<Vec3>& RailPiece::worldPoints() const {
  // Builds on first use, for callers that arrive before OnEnable. cumulative_ is filled in the
  // same pass, so readers call worldPoints() before they touch it.
  if (world_.empty()) const_cast<RailPiece*>(this)->rebuild();
  return world_;
}

float RailPiece::totalLength() const {
  worldPoints();
  return cumulative_.empty() ? 0 : cumulative_.back();
}

// Finds the segment that holds distance s. With distances {0, 4, 10}, s = 4 gives segment 1, and s
// = 10 is held back to segment 1 as well instead of running past the end. It needs at least two
// entries, since size() - 2 would wrap around otherwise.
static size_t segmentAt(const std::vector<float>& cum, float s) {
  auto it = std::upper_bound(cum.begin(), cum.end(), s);
  size_t i = it == cum.begin() ? 0 : size_t(it - cum.begin()) - 1;
  return std::min(i, cum.size() - 2);
}

Vec3 RailPiece::pointAt(float s) const {
  const auto& w = worldPoints();
  if (w.size() < 2) return w.empty() ? Vec3(0) : w[0];
  // Distances outside the piece stick to its ends; nothing is extrapolated.
  s = std::clamp(s, 0.f, cumulative_.back());
  size_t i = segmentAt(cumulative_, s);
  float segLen = cumulative_[i + 1] - cumulative_[i];
  float t = segLen > 0 ? (s - cumulative_[i]) / segLen : 0;
  return w[i] + (w[i + 1] - w[i]) * t;
}

// The direction is constant along a segment and jumps at its points, where the following segment
// counts; the very end uses the last segment.
Vec3 RailPiece::tangentAt(float s) const {
  const auto& w = worldPoints();
  if (w.size() < 2) return Vec3(0, 0, 1);
  size_t i = segmentAt(cumulative_, std::clamp(s, 0.f, cumulative_.back()));
  Vec3 d = w[i + 1] - w[i];
  float l = glm::length(d);
  return l > 0 ? d / l : Vec3(0, 0, 1);
}

// Projects p onto each segment and keeps the closest hit; on a tie the earlier segment stays. With
// fewer than two points it returns 0 and reports the largest float as distance, so such a piece
// loses any comparison.
float RailPiece::nearest(const Vec3& p, float* distance) const {
  const auto& w = worldPoints();
  float best = std::numeric_limits<float>::max(), at = 0;
  for (size_t i = 0; i + 1 < w.size(); ++i) {
    Vec3 d = w[i + 1] - w[i];
    float l2 = glm::dot(d, d);
    float t = l2 > 0 ? std::clamp(glm::dot(p - w[i], d) / l2, 0.f, 1.f) : 0;
    float dist = glm::distance(p, w[i] + d * t);
    if (dist < best) {
      best = dist;
      at = cumulative_[i] + t * (cumulative_[i + 1] - cumulative_[i]);
    }
  }
  if (distance) *distance = best;
  return at;
}

// ---- RailCar, RailWheel ----

void RailCar::describe(Describe<RailCar>& d) {
  d.field("frontBogie", &RailCar::frontBogie, 2.f)
      .field("rearBogie", &RailCar::rearBogie, -2.f)
      .field("load", &RailCar::load, 0.f);
}

RailConsist* RailCar::consist() const { return object_ ? object_->getComponentInParent<RailConsist>() : nullptr; }

void RailWheel::describe(Describe<RailWheel>& d) {
  d.field("radius", &RailWheel::radius, 0.5f).field("inertia", &RailWheel::inertia, 0.f);
}

// pose() applies the spin on top of this rotation, so a wheel mounted at an angle keeps its
// mounting.
void RailWheel::Awake() { restRotation_ = transform().localRotation(); }

Rigidbody* RailWheel::body() const { return object_->getComponent<Rigidbody>(); }

float RailWheel::momentOfInertia() const {
  if (inertia > 0) return inertia;
  Rigidbody* rb = body();
  // A 400 kg wheel of radius 0.5 gives 0.5 * 400 * 0.25 = 50. With neither inertia nor a body the
  // result is 0.
  return 0.5f * (rb ? rb->mass : 0.f) * radius * radius;
}

// ---- RailConsist ----

void RailConsist::describe(Describe<RailConsist>& d) {
  d.field("drivenByPosition", &RailConsist::drivenByPosition, false)
      .field("attachDistance", &RailConsist::attachDistance, 3.f);
  d.op("place", &RailConsist::placeOp);
}

void RailConsist::placeOp() { place(); }

void RailConsist::OnEnable() {
  if (auto* w = World3D::current()) w->add(this);
}

void RailConsist::OnDisable() {
  if (auto* w = World3D::current()) w->remove(this);
}

void RailConsist::Start() {
  // A train already placed keeps its route and offsets.
  if (!attached()) place();
}

// Rereads the hierarchy into raw pointer lists. Only place() calls it, so cars, wheels or bodies
// added later take no part until the next placement.
void RailConsist::collect() {
  std::vector<GameObject*> objs;
  collectBelow(object_, object_, objs);
  cars_.clear();
  wheels_.clear();
  visualWheels_.clear();
  bodies_.clear();
  for (GameObject* o : objs) {
    if (auto* c = o->getComponent<RailCar>()) cars_.push_back(c);
    if (auto* w = o->getComponent<RailWheel>()) (w->body() ? wheels_ : visualWheels_).push_back(w);
    for (auto& comp : o->components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get())) {
        rb->consist_ = this;
        bodies_.push_back(rb);
      }
  }
  body_ = object_->getComponent<Rigidbody>();
  // Lead car first: the one furthest along the consist's forward direction.
  Vec3 fwd = transform().forward();
  Vec3 origin = transform().position();
  // Index order matters from here on: cars_.front() defines the head, and bogieOffsets_ and
  // carHeights_ are filled in this order.
  std::stable_sort(cars_.begin(), cars_.end(), [&](RailCar* a, RailCar* b) {
    return glm::dot(a->transform().position() - origin, fwd) > glm::dot(b->transform().position() - origin, fwd);
  });
}

float RailConsist::totalMass() const {
  float m = 0;
  for (Rigidbody* rb : bodies_) m += rb->mass;
  for (RailCar* c : cars_) m += c->load;
  // The floor keeps divisions by the mass valid for a train without bodies or load.
  return std::max(m, 1e-3f);
}

float RailConsist::effectiveMass() const {
  float m = totalMass();
  // A rolling wheel must be spun up as well as moved, which acts like extra mass I / r². The 400
  // kg disc of radius 0.5 adds 50 / 0.25 = 200 kg.
  for (RailWheel* w : wheels_) m += w->momentOfInertia() / (w->radius * w->radius);
  return m;
}

// Maps a route distance to a world point through the last span that starts at or before u. For a
// reversed span with u0 = 20 and len = 10, u = 23 is 3 along the route and so 7 along the piece,
// with the tangent negated. Values beyond the route stick to its ends; with no route the tangent
// is left unset.
Vec3 RailConsist::pointAtU(double u, Vec3* tangent) const {
  if (route_.empty()) return transform().position();
  const Span* sp = &route_.front();
  for (const Span& s : route_)
    if (u >= s.u0) sp = &s;
  float local = float(std::clamp(u - sp->u0, 0.0, double(sp->len)));
  float s = sp->reversed ? sp->len - local : local;
  if (tangent) *tangent = sp->piece->tangentAt(s) * (sp->reversed ? -1.f : 1.f);
  return sp->piece->pointAt(s);
}

Vec3 RailConsist::heading() const {
  if (route_.empty()) return transform().forward();
  Vec3 t;
  pointAtU(head_, &t);
  return t;
}

double RailConsist::routeStart() const { return route_.empty() ? 0 : route_.front().u0; }
double RailConsist::routeEnd() const { return route_.empty() ? 0 : route_.back().u0 + route_.back().len; }

float RailConsist::trainLength() const {
  return bogieOffsets_.empty() ? 0 : *std::max_element(bogieOffsets_.begin(), bogieOffsets_.end());
}

// Adds the piece that is on where the route ends (forward) or begins (backward).
bool RailConsist::extend(bool forward) {
  auto* w = World3D::current();
  if (!w || route_.empty()) return false;
  // Route distances never shift when the route grows: an addition in front continues at u0 + len,
  // and one behind starts at u0 - len, so u may be negative and head_ stays valid.
  const Span& end = forward ? route_.back() : route_.front();
  Vec3 t;
  Vec3 p = pointAtU(forward ? end.u0 + end.len : end.u0, &t);
  Vec3 out = forward ? t : -t;  // direction of travel leaving the route
  RailPiece* best = nullptr;
  bool bestRev = false;
  // Starting from the minimum makes sharper joins fail the comparison; where several pieces that
  // are on meet, the straightest continuation wins.
  float bestDot = kMinAlignment;
  for (RailPiece* c : w->piecesNear(p, kJoinTolerance)) {
    // A piece never follows itself, unless it closes on itself (a full circle).
    bool closed = glm::distance(c->worldPoints().front(), c->worldPoints().back()) <= kJoinTolerance;
    // Only new pieces are asked whether they are on. A piece already in the route stays there when
    // switched off, so a junction can change under a train.
    if ((c == end.piece && !closed) || !c->isOn() || c->totalLength() < 1e-3f) continue;
    const auto& pts = c->worldPoints();
    float len = c->totalLength();
    // Entering at its start runs along it; entering at its end runs against it.
    if (glm::distance(pts.front(), p) <= kJoinTolerance) {
      float d = glm::dot(c->tangentAt(0), out);
      if (d > bestDot) best = c, bestRev = false, bestDot = d;
    }
    if (glm::distance(pts.back(), p) <= kJoinTolerance) {
      float d = glm::dot(-c->tangentAt(len), out);
      if (d > bestDot) best = c, bestRev = true, bestDot = d;
    }
  }
  if (!best) return false;
  float len = best->totalLength();
  // Seen along the route, a piece entered backwards while the route grows at its tail runs forward.
  bool rev = forward ? bestRev : !bestRev;
  if (forward)
    route_.push_back({best, rev, end.u0 + end.len, len});
  else
    route_.push_front({best, rev, end.u0 - len, len});
  return true;
}

// Starts the route afresh from where the cars stand. On failure the consist is left detached, and
// step() and follow() try again when they next run; speed_ is kept either way.
bool RailConsist::place() {
  auto* w = World3D::current();
  collect();
  route_.clear();
  buffer_ = false;
  if (!w || cars_.empty()) return false;
  RailCar* lead = cars_.front();
  Vec3 headPt = lead->transform().position() + lead->transform().rotation() * Vec3(0, 0, lead->frontBogie);
  float s = 0;
  RailPiece* p = w->nearestPiece(headPt, attachDistance, &s);
  if (!p) {
    if (!warned_) LOG_WARN("train '{}' stands on no track within {} m", object_->name, attachDistance);
    warned_ = true;
    return false;
  }
  warned_ = false;
  Vec3 fwd = lead->transform().forward();
  // u has to grow in the direction the lead car faces, so a piece laid the other way is entered
  // reversed. With len = 30 and s = 8 the head is then at 22.
  bool rev = glm::dot(p->tangentAt(s), fwd) < 0;
  float len = p->totalLength();
  route_.push_back({p, rev, 0.0, len});
  head_ = rev ? len - s : s;
  // Bogies as distances behind the head, measured along the track as the cars stand.
  float reach = 0;
  std::vector<Vec3> bogies;
  for (RailCar* c : cars_)
    for (float z : {c->frontBogie, c->rearBogie}) {
      Vec3 b = c->transform().position() + c->transform().rotation() * Vec3(0, 0, z);
      bogies.push_back(b);
      reach = std::max(reach, glm::distance(b, headPt));
    }
  // Reach is a straight-line distance while curved track is longer, hence the margin of half as
  // much again plus 2. The budget ends the search on endless chains of short pieces.
  for (int budget = 256; head_ - routeStart() < reach * 1.5 + 2 && budget > 0 && extend(false); --budget) {
  }
  bogieOffsets_.clear();
  carHeights_.clear();
  for (size_t i = 0; i < bogies.size(); ++i) {
    double bestU = head_;
    float bestD = std::numeric_limits<float>::max();
    for (const Span& sp : route_) {
      float d = 0;
      float at = sp.piece->nearest(bogies[i], &d);
      if (d < bestD) {
        bestD = d;
        bestU = sp.u0 + (sp.reversed ? sp.len - at : at);
      }
    }
    // A bogie found ahead of the head is pulled back to it, so offsets are never negative.
    bogieOffsets_.push_back(float(std::max(0.0, head_ - bestU)));
  }
  for (size_t i = 0; i < cars_.size(); ++i) {
    // Each car owns two entries, front at 2 * i and rear at 2 * i + 1. The height is taken above
    // the rail under the front bogie, and pose() adds it back.
    Vec3 rail = pointAtU(head_ - bogieOffsets_[2 * i]);
    carHeights_.push_back(cars_[i]->transform().position().y - rail.y);
  }
  posed_ = false;
  pose();
  return true;
}

void RailConsist::forget(RailPiece* p) {
  for (const Span& s : route_)
    if (s.piece == p) {
      // Spans hold raw pointers, so one lost piece drops the whole route; the next step() or
      // follow() places the train again.
      route_.clear();
      return;
    }
}

// Moves the head by d along the route, taking the pieces that are on where the route ends.
void RailConsist::advance(double d) {
  // The head may only go where the whole train fits: the route must reach the target in front and
  // the last bogie behind. With the route ending at 50, a head at 48 moved by 5 stops at 50 if no
  // piece follows, which sets buffer_ and clears the speed.
  double target = head_ + d;
  double back = trainLength();
  bool blocked = false;
  // However short the pieces, one step crosses a bounded number of them.
  int budget = 256;
  while (target > routeEnd()) {
    if (--budget < 0 || !extend(true)) {
      target = routeEnd();
      blocked = true;
      break;
    }
  }
  while (target - back < routeStart()) {
    if (--budget < 0 || !extend(false)) {
      target = routeStart() + back;
      blocked = true;
      break;
    }
  }
  head_ = target;
  buffer_ = blocked;
  if (blocked) speed_ = 0;
  // Forget pieces that the train has left behind on either side.
  while (route_.size() > 1 && route_.front().u0 + route_.front().len < head_ - back - 1) route_.pop_front();
  while (route_.size() > 1 && route_.back().u0 > head_ + 1) route_.pop_back();
}

std::vector<RailPiece*> RailConsist::piecesUnder() const {
  std::vector<RailPiece*> out;
  // A closed piece can appear in the route more than once, so duplicates are skipped.
  double tail = head_ - trainLength();
  for (auto it = route_.rbegin(); it != route_.rend(); ++it)
    if (it->u0 <= head_ && it->u0 + it->len >= tail && std::find(out.begin(), out.end(), it->piece) == out.end())
      out.push_back(it->piece);
  return out;
}

bool RailConsist::movedByOthers() const {
  // pose() stores where it left the object; a difference of more than a millimetre means something
  // else moved it.
  return posed_ && glm::distance(transform().position(), lastRootPos_) > 1e-3f;
}

void RailConsist::clearForces() {
  for (Rigidbody* rb : bodies_) rb->accForce_ = rb->accTorque_ = rb->accImpulse_ = rb->accAngularImpulse_ = Vec3(0);
}

// Sums everything that acts along the track into one impulse, divides by the effective mass,
// applies damping and the speed limit, then moves and poses the train. A train that is detached or
// was moved from outside is placed first.
void RailConsist::step(float dt) {
  if (!attached() || movedByOthers()) {
    // Off the track nothing acts: pushes must not pile up until the train is put on one.
    if (!place()) return clearForces();
  }
  Vec3 fwd = heading();
  float mass = totalMass();
  float meff = effectiveMass();
  double impulse = 0;
  float damping = body_ ? body_->drag : 0;
  float limit = std::numeric_limits<float>::max();
  for (RailWheel* w : wheels_) {
    Rigidbody* rb = w->body();
    Vec3 axis = w->transform().right();
    // A positive spin about the axle rolls the wheel towards axle × up, whatever its angle.
    float sign = glm::dot(glm::cross(axis, Vec3(0, 1, 0)), fwd) >= 0 ? 1.f : -1.f;
    float torque = glm::dot(rb->accTorque_, axis) * dt + glm::dot(rb->accAngularImpulse_, axis);
    // Torque over radius is the push at the rim, signed so that wheels mounted either way round
    // drive the train the same way.
    impulse += sign * torque / w->radius;
    // Each wheel carries an equal share of the train; its drag brakes that share.
    damping += rb->drag / float(wheels_.size());
    damping += rb->angularDrag * w->momentOfInertia() / (w->radius * w->radius) / meff;
    // The wheel that reaches its spin limit first caps the train: 80 rad/s at radius 0.5 allows 40
    // m/s.
    limit = std::min(limit, rb->maxAngularVelocity * w->radius);
  }
  for (Rigidbody* rb : bodies_) {
    impulse += glm::dot(rb->accForce_ * dt + rb->accImpulse_, fwd);
    if (rb != body_ && !rb->gameObject()->getComponent<RailWheel>()) damping += rb->drag * rb->mass / mass;
    // The accumulators are cleared only here, after the wheel loop has read its torques; each push
    // counts for one step.
    rb->accForce_ = rb->accTorque_ = rb->accImpulse_ = rb->accAngularImpulse_ = Vec3(0);
  }
  // Only gravity's part along the heading counts, so it acts on slopes alone. Without a body of
  // its own the train still feels it.
  if (!body_ || body_->useGravity) impulse += double(mass * glm::dot(Physics::gravity, fwd) * dt);
  float v = speed_ + float(impulse / meff);
  // Damping 3 with dt 0.02 keeps 94% of the speed. The floor at 0 lets strong damping stop the
  // train but not throw it backwards.
  v *= std::max(0.f, 1 - dt * damping);
  v = std::clamp(v, -limit, limit);
  speed_ = v;
  // A wheel mounted the other way round spins the other way about its own axis.
  auto rolling = [&](RailWheel* w) {
    float sign = glm::dot(glm::cross(w->transform().right(), Vec3(0, 1, 0)), fwd) >= 0 ? 1.f : -1.f;
    return sign * speed_ / w->radius;
  };
  for (RailWheel* w : wheels_) w->omega_ = rolling(w);
  advance(double(v) * dt);
  // Wrapping at a full turn keeps the angle small, so float precision holds on long runs.
  for (RailWheel* w : wheels_) w->spin_ = std::fmod(w->spin_ + w->omega_ * dt, 6.2831853f);
  for (RailWheel* w : visualWheels_) {
    w->omega_ = rolling(w);
    w->spin_ = std::fmod(w->spin_ + w->omega_ * dt, 6.2831853f);
  }
  pose();
}

// Cars moved by game code along their heading: carry the move along the track.
void RailConsist::follow() {
  clearForces();  // moved by position: forces play no part
  if (!attached()) {
    if (!place()) return;
  }
  Vec3 now = transform().position();
  Vec3 delta = now - lastRootPos_;
  if (glm::length(delta) < 1e-6f) return;
  Vec3 fwd = heading();
  float ds = glm::dot(delta, fwd);
  // A sideways move larger than attachDistance means the train was put elsewhere, so it is placed
  // anew. Smaller sideways shifts are dropped when pose() returns the cars to the track.
  if (glm::length(delta - fwd * ds) > attachDistance) {
    place();
    return;
  }
  advance(ds);
  pose();
}

// Hangs each car between its two bogie points, so in a curve it lies along the chord and not the
// tangent. The front bogie sits exactly over the track.
void RailConsist::pose() {
  if (route_.empty()) return;
  bool rootIsCar = object_->getComponent<RailCar>() != nullptr;
  for (size_t i = 0; i < cars_.size(); ++i) {
    RailCar* c = cars_[i];
    Vec3 tf, tr;
    Vec3 f = pointAtU(head_ - bogieOffsets_[2 * i], &tf);
    Vec3 r = pointAtU(head_ - bogieOffsets_[2 * i + 1], &tr);
    Vec3 dir = f - r;
    // Bogies that fall on one point give no chord, so the track's direction stands in.
    if (glm::length(dir) < 1e-4f) dir = tf;
    Quat rot = lookRotation(dir);
    Vec3 pos = f - rot * Vec3(0, 0, c->frontBogie) + Vec3(0, carHeights_[i], 0);
    if (i == 0 && !rootIsCar) {
      // The train's own object travels with its leading car.
      Vec3 rel = glm::inverse(c->transform().rotation()) * (transform().position() - c->transform().position());
      Quat relRot = glm::inverse(c->transform().rotation()) * transform().rotation();
      // The parent moves before the car's own pose is written, because moving it carries the cars
      // below along; their world poses are then set over that.
      transform().setPosition(pos + rot * rel);
      transform().setRotation(glm::normalize(rot * relRot));
    }
    c->transform().setPosition(pos);
    c->transform().setRotation(rot);
  }
  Vec3 fwd = heading();
  for (Rigidbody* rb : bodies_) {
    RailCar* car = rb->gameObject()->getComponentInParent<RailCar>();
    // In a curve each body moves along its own car, so velocities differ in direction but share
    // one speed.
    Vec3 t = car ? car->transform().forward() : fwd;
    rb->velocity_ = t * speed_;
  }
  for (auto* list : {&wheels_, &visualWheels_})
    for (RailWheel* w : *list) {
      w->transform().setLocalRotation(w->restRotation_ * glm::angleAxis(w->spin_, Vec3(1, 0, 0)));
      if (Rigidbody* rb = w->body()) rb->angularVelocity_ = w->transform().right() * w->omega_;
    }
  // Recorded last, as the reference for movedByOthers() and for the next delta in follow().
  lastRootPos_ = transform().position();
  posed_ = true;
}
