// Rail motion and contacts: consists advance along the pieces that are on, then overlaps of
// boxes give trigger enter and exit per body and collision enter per pair of solid boxes.
#include "platform/rail/rail.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "platform/engine.h"
#include "platform/object.h"
#include "platform/scene.h"

namespace {
// Drives trains along joined polylines of track and reports box contacts to components. Colliders,
// pieces and vehicles enter the global lists in Awake and leave them in OnDestroy. Each fixed step
// moves the active vehicles first: torque, slope and drag give a speed, the speed moves the front
// along a route of pieces, and the cars are posed behind it. Contacts are then found at the new
// positions, vehicles that met something solid are put back, and the overlaps are compared with
// the previous step's to decide which enter and exit calls go out.
std::vector<Collider*> gColliders;
std::vector<RailPiece*> gPieces;
std::vector<RailVehicle*> gVehicles;

template <class T>
void dropFrom(std::vector<T*>& v, T* p) {
  v.erase(std::remove(v.begin(), v.end(), p), v.end());
}

constexpr float kJoinTolerance = 0.75f;  // how far apart two piece ends may be and still join
constexpr float kGravity = 9.81f;
}  // namespace

// ---- colliders and bodies ----

Rigidbody* Collider::attachedRigidbody() const {
  // The search starts at the collider's own object, so the nearest body up the parent chain wins.
  // Contacts treat a collider with no body as one that does not move.
  for (GameObject* o = gameObject(); o; o = o->parent())
    if (auto* rb = o->getComponent<Rigidbody>()) return rb;
  return nullptr;
}

void Collider::Awake() { gColliders.push_back(this); }
void Collider::OnDestroy() { dropFrom(gColliders, this); }
const std::vector<Collider*>& Collider::all() { return gColliders; }

void BoxCollider::describe(Describe<BoxCollider>& d) {
  d.field("isTrigger", &BoxCollider::isTrigger).field("center", &BoxCollider::center).field("size", &BoxCollider::size);
}

void Rigidbody::describe(Describe<Rigidbody>& d) {
  d.field("mass", &Rigidbody::mass, 1.f)
      .field("drag", &Rigidbody::drag, 0.f)
      .field("angularDrag", &Rigidbody::angularDrag, 0.05f)
      .field("maxAngularVelocity", &Rigidbody::maxAngularVelocity, 7.f)
      .field("isKinematic", &Rigidbody::isKinematic, false)
      .field("useGravity", &Rigidbody::useGravity, true);
}

// ---- rail pieces ----

void RailPiece::Awake() { gPieces.push_back(this); }
void RailPiece::OnDestroy() { dropFrom(gPieces, this); }
const std::vector<RailPiece*>& RailPiece::all() { return gPieces; }

// Stores the points in world space with the running distance to each: points 3 m and then 4 m
// apart give 0, 3, 7. While cached_ stays set, later changes to the points or the transform are
// not picked up.
void RailPiece::cache() {
  if (cached_) return;
  cached_ = true;
  world_.clear();
  cumulative_.clear();
  float acc = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    Vec3 w = transform().transformPoint(points[i]);
    if (i > 0) acc += glm::length(w - world_.back());
    world_.push_back(w);
    cumulative_.push_back(acc);
  }
}

float RailPiece::length() {
  cache();
  return cumulative_.empty() ? 0 : cumulative_.back();
}

Vec3 RailPiece::pointAt(float s, Vec3* dir) {
  cache();
  if (world_.empty()) return transform().position();
  if (world_.size() == 1) {
    if (dir) *dir = transform().forward();
    return world_[0];
  }
  s = std::clamp(s, 0.f, cumulative_.back());
  // Finds the first point beyond s. With distances 0, 3, 7 and s = 5 that is index 2, and t = (5 -
  // 3) / 4 = 0.5. At s = 7 there is none, so the clamp below brings index 3 back to 2 and t
  // becomes 1.
  size_t i = size_t(std::upper_bound(cumulative_.begin(), cumulative_.end(), s) - cumulative_.begin());
  i = std::clamp<size_t>(i, 1, world_.size() - 1);
  float seg = cumulative_[i] - cumulative_[i - 1];
  float t = seg > 1e-6f ? (s - cumulative_[i - 1]) / seg : 0;
  Vec3 d = world_[i] - world_[i - 1];
  // Two points in the same place give no direction, and normalizing their zero difference would
  // yield NaN.
  if (dir) *dir = glm::length(d) > 1e-6f ? glm::normalize(d) : transform().forward();
  return world_[i - 1] + d * t;
}

// Returns the first piece in list order that fits, not the nearest. A fit is a piece that is on,
// starts within the join tolerance of this one's end, and heads less than 60 degrees away from it
// (dot product above 0.5). The directions are sampled 1 cm inside each piece, while the gap is
// measured between the ends themselves.
RailPiece* RailPiece::next() {
  Vec3 dir;
  Vec3 end = pointAt(length() - 0.01f, &dir);
  end = endPoint();
  for (RailPiece* p : gPieces) {
    if (p == this || !p->isOn()) continue;
    Vec3 d2;
    Vec3 st = p->pointAt(0.01f, &d2);
    st = p->startPoint();
    if (glm::length(st - end) <= kJoinTolerance && glm::dot(dir, d2) > 0.5f) return p;
  }
  return nullptr;
}

void RailPiece::describe(Describe<RailPiece>& d) { d.field("points", &RailPiece::points); }

// ---- consists ----

const std::vector<RailVehicle*>& RailVehicle::all() { return gVehicles; }

void RailVehicle::Awake() {
  gVehicles.push_back(this);
  placeAtStart();
}

void RailVehicle::OnDestroy() { dropFrom(gVehicles, this); }

// Without a start piece the route stays empty, and step and place then do nothing.
void RailVehicle::placeAtStart() {
  route_.clear();
  if (!startPiece) return;
  route_.push_back(startPiece);
  s_ = startDistance;
  speed = 0;
  place();
}

// A point `behind` metres back along the route the front took (extended straight past its start).
Vec3 RailVehicle::along(float behind, Vec3* dir) {
  // s_ counts from the start of the route's last piece, so going back adds the length of each
  // earlier piece. With pieces of 50 and 30, s_ = 10 and behind = 25, s is -15 and becomes 35 on
  // the first piece. The route must not be empty, or the index below wraps.
  float s = s_ - behind;
  size_t i = route_.size() - 1;
  while (s < 0 && i > 0) {
    --i;
    s += route_[i]->length();
  }
  if (s < 0) {
    Vec3 d;
    Vec3 p = route_[0]->pointAt(0, &d);
    if (dir) *dir = d;
    return p + d * s;
  }
  return route_[i]->pointAt(s, dir);
}

void RailVehicle::place() {
  if (route_.empty()) return;
  // Sets an object midway between two track points, half a bogieSpacing ahead of and behind its
  // centre, and faces it along the line joining them. On a curve it therefore sits on the chord,
  // as a car on two bogies does.
  auto pose = [&](GameObject* o, float centreBehind) {
    Vec3 front = along(centreBehind - bogieSpacing * 0.5f, nullptr);
    Vec3 back = along(centreBehind + bogieSpacing * 0.5f, nullptr);
    Vec3 dir = front - back;
    // With no bogieSpacing both points coincide, so the track's own direction is used instead.
    if (glm::length(dir) < 1e-5f) along(centreBehind, &dir);
    dir = glm::normalize(dir);
    o->transform.setPosition((front + back) * 0.5f);
    // In glm's default right-handed setup quatLookAt turns -Z to the given direction, so passing
    // -dir makes +Z face along the track.
    o->transform.setRotation(glm::quatLookAt(-dir, Vec3(0, 1, 0)));
  };
  // Children follow their parent, so the front car goes first.
  pose(gameObject(), 0);
  // Cars without an offset of their own are set two spacings apart: 12, 24, 36 m behind for a
  // spacing of 6.
  for (size_t i = 0; i < cars.size(); ++i)
    if (cars[i]) pose(cars[i], i < carOffsets.size() ? carOffsets[i] : bogieSpacing * 2 * float(i + 1));
}

// Expects a route that is not empty. What is left over at a joint carries on to the next piece: at
// 48 on a piece of 50, moving 5 gives 53, which becomes 3 on the next. The loop lets one step
// cross several short pieces.
void RailVehicle::advance(float ds) {
  s_ += ds;
  while (s_ > route_.back()->length()) {
    RailPiece* n = route_.back()->next();
    if (!n) {
      s_ = route_.back()->length();
      speed = 0;  // the buffer stop at the end of the line
      break;
    }
    s_ -= route_.back()->length();
    route_.push_back(n);
  }
  // Reversing retraces the pieces already taken instead of searching for a neighbour, so a switch
  // thrown behind the train does not divert it. At the start of the only piece left, the train
  // stops.
  while (s_ < 0) {
    if (route_.size() == 1) {
      s_ = 0;
      speed = 0;
      break;
    }
    route_.pop_back();
    s_ += route_.back()->length();
  }
  // The route only needs to reach back as far as the last car.
  float tail = carOffsets.empty() ? bogieSpacing : carOffsets.back() + bogieSpacing;
  float reach = s_;
  size_t keep = route_.size();
  while (keep > 1 && reach < tail) reach += route_[--keep - 1]->length();
  (void)reach;
}

void RailVehicle::step(float dt) {
  if (route_.empty() || !startPiece) return;
  // Taken before anything moves, because undoStep returns to exactly this state.
  savedRoute_ = route_;
  savedS_ = s_;
  float torque = 0, wheelDrag = 0, maxSpin = 1e9f;
  int n = 0;
  for (Rigidbody* w : wheels) {
    if (!w) continue;
    torque += w->takeTorque().x;
    wheelDrag += w->drag + w->angularDrag;
    maxSpin = std::min(maxSpin, w->maxAngularVelocity);
    ++n;
  }
  // Torque adds up over the wheels, but their drag is averaged, so more wheels pull harder without
  // braking harder.
  if (n) wheelDrag /= float(n);
  else maxSpin = 7;
  Vec3 dir;
  along(0, &dir);
  // Torque over radius is force, and force over mass is acceleration: 50000 / 0.5 / 100000 = 1
  // m/s². dir.y is the sine of the slope, so a climb slows the train and a descent speeds it up.
  float a = torque / std::max(wheelRadius, 0.01f) / std::max(mass, 1.f) - kGravity * dir.y;
  speed += a * dt;
  if (auto* rb = gameObject()->getComponent<Rigidbody>()) speed /= 1.f + dt * std::max(0.f, rb->drag);
  // Dividing, where a subtraction could overshoot, means drag can shrink the speed but never
  // reverse it, however long the step.
  speed /= 1.f + dt * std::max(0.f, wheelDrag);
  // The slowest wheel sets the limit: a spin of 7 rad/s at radius 0.5 allows 3.5 m/s.
  float vmax = maxSpin * wheelRadius;
  speed = std::clamp(speed, -vmax, vmax);
  advance(speed * dt);
  place();
  // Read again, since the train has moved and the track may have turned. advance may also have set
  // the speed to zero, which the wheels then get.
  along(0, &dir);
  for (Rigidbody* w : wheels) {
    if (!w) continue;
    w->velocity = dir * speed;
    w->angularVelocity = Vec3(speed / wheelRadius, 0, 0);
    // Adds the angle rolled in this step; normalizing keeps rounding errors from building up over
    // many steps.
    w->transform().localRotation =
        glm::normalize(w->transform().localRotation * glm::angleAxis(speed / wheelRadius * dt, Vec3(1, 0, 0)));
  }
  if (auto* rb = gameObject()->getComponent<Rigidbody>()) rb->velocity = dir * speed;
}

void RailVehicle::undoStep() {
  route_ = savedRoute_;
  s_ = savedS_;
  speed = 0;
  place();
}

void RailVehicle::describe(Describe<RailVehicle>& d) {
  d.field("startPiece", &RailVehicle::startPiece)
      .field("startDistance", &RailVehicle::startDistance, 0.f)
      .field("cars", &RailVehicle::cars)
      .field("carOffsets", &RailVehicle::carOffsets)
      .field("bogieSpacing", &RailVehicle::bogieSpacing, 6.f)
      .field("wheelRadius", &RailVehicle::wheelRadius, 0.5f)
      .field("mass", &RailVehicle::mass, 100000.f)
      .field("wheels", &RailVehicle::wheels);
}

// ---- the system ----

namespace {
struct Box {
  Vec3 lo, hi;
};

// The result is aligned to the world axes, so a turned box grows: a 2 x 2 square turned by 45
// degrees spans about 2.83 each way. The three low bits of i choose the corner's signs, and the
// inverted starting bounds are replaced by the first corner.
Box worldBox(Collider* c) {
  Mat4 m = c->transform().worldMatrix();
  Vec3 h = c->size * 0.5f;
  Box b{Vec3(1e30f), Vec3(-1e30f)};
  for (int i = 0; i < 8; ++i) {
    Vec3 corner = c->center + Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
    Vec3 w = Vec3(m * Vec4(corner, 1));
    b.lo = glm::min(b.lo, w);
    b.hi = glm::max(b.hi, w);
  }
  return b;
}

// Boxes whose faces just touch count as overlapping.
bool overlap(const Box& a, const Box& b) {
  return a.lo.x <= b.hi.x && b.lo.x <= a.hi.x && a.lo.y <= b.hi.y && b.lo.y <= a.hi.y && a.lo.z <= b.hi.z &&
         b.lo.z <= a.hi.z;
}

GameObject* rootOf(GameObject* o) {
  while (o->parent()) o = o->parent();
  return o;
}

// Looks only up the parent chain, so a car belongs to a vehicle here only if it sits beneath that
// vehicle's object.
RailVehicle* vehicleOf(Collider* c) {
  for (GameObject* o = c->gameObject(); o; o = o->parent())
    if (auto* v = o->getComponent<RailVehicle>()) return v;
  return nullptr;
}

// The object whose components hear about a collider's contacts besides the collider's own.
GameObject* bodyObject(Collider* c) {
  Rigidbody* rb = c->attachedRigidbody();
  return rb ? rb->gameObject() : c->gameObject();
}

template <class F>
void tell(GameObject* o, F&& f) {
  if (!o || o->destroyed()) return;
  // Copied first, because a callback may add components and so change the list being walked.
  // Whether a behaviour is enabled is tested just before its call, so one callback can silence a
  // later one.
  std::vector<Behaviour*> list;
  for (auto& c : o->components()) list.push_back(c.get());
  for (Behaviour* b : list)
    if (b->isActiveAndEnabled()) f(b);
}

class RailSystem : public System {
 public:
  const char* name() const override { return "rail"; }

  void fixedStep(float dt) override {
    std::vector<RailVehicle*> vehicles;
    for (RailVehicle* v : gVehicles)
      if (v->isActiveAndEnabled()) vehicles.push_back(v);
    // All vehicles move before any contact is tested, so the result does not mix old and new
    // positions.
    for (RailVehicle* v : vehicles) v->step(dt);
    contacts(vehicles);
  }

  void sceneUnloading() override {
    // Both sets hold raw collider pointers, which must not outlive the scene. Clearing them also
    // means no exit calls follow from the old scene.
    triggers_.clear();
    touching_.clear();
  }

 private:
  static bool usable(Collider* c) {
    // Rail pieces are left out so that a train is not blocked by the track it rides on.
    return c->isActiveAndEnabled() && !dynamic_cast<RailPiece*>(c) && !c->gameObject()->destroyed();
  }

  void contacts(const std::vector<RailVehicle*>& vehicles) {
    std::vector<Collider*> moving, others;
    std::vector<Box> movingBox, otherBox;
    for (Collider* c : gColliders) {
      if (!usable(c)) continue;
      Rigidbody* rb = c->attachedRigidbody();
      // A kinematic body counts as moving only when it belongs to a vehicle. Colliders in the
      // other list are never tested against each other.
      bool mover = rb && (vehicleOf(c) || !rb->isKinematic);
      if (mover) {
        moving.push_back(c);
        movingBox.push_back(worldBox(c));
      } else {
        others.push_back(c);
        otherBox.push_back(worldBox(c));
      }
    }
    // Triggers: one enter per (trigger, body) when its first box arrives, exit when its last leaves.
    std::map<std::pair<Collider*, GameObject*>, Collider*> nowTriggers;
    std::set<std::pair<Collider*, Collider*>> nowTouching;
    std::set<RailVehicle*> blocked;
    auto consider = [&](Collider* a, const Box& ba, Collider* b, const Box& bb) {
      if (!overlap(ba, bb)) return;
      if (a->isTrigger || b->isTrigger) {
        Collider* trig = a->isTrigger ? a : b;
        Collider* other = a->isTrigger ? b : a;
        // When both are triggers, the second one needs a body too, and the pair is then recorded
        // in both directions.
        if (other->isTrigger && !dynamic_cast<Rigidbody*>(other->attachedRigidbody())) return;
        // emplace keeps the first collider found for a key, so a body with several boxes inside
        // one trigger makes a single entry.
        nowTriggers.emplace(std::make_pair(trig, bodyObject(other)), other);
        if (a->isTrigger && b->isTrigger) nowTriggers.emplace(std::make_pair(other, bodyObject(trig)), trig);
        return;
      }
      // Ordered by address, so a pair has the same key in every step whichever collider comes
      // first.
      nowTouching.insert(a < b ? std::make_pair(a, b) : std::make_pair(b, a));
      if (auto* v = vehicleOf(a)) blocked.insert(v);
      if (auto* v = vehicleOf(b)) blocked.insert(v);
    };
    for (size_t i = 0; i < moving.size(); ++i) {
      RailVehicle* vi = vehicleOf(moving[i]);
      for (size_t j = i + 1; j < moving.size(); ++j) {
        RailVehicle* vj = vehicleOf(moving[j]);
        if (vi && vi == vj) continue;
        // Parts under one root object may overlap freely, as neighbouring cars of one train do.
        if (rootOf(moving[i]->gameObject()) == rootOf(moving[j]->gameObject())) continue;
        consider(moving[i], movingBox[i], moving[j], movingBox[j]);
      }
      for (size_t j = 0; j < others.size(); ++j) consider(moving[i], movingBox[i], others[j], otherBox[j]);
    }
    // A consist that ran into something solid stays where it was before the step.
    for (RailVehicle* v : blocked) {
      v->blocked = true;
      v->undoStep();
    }
    for (RailVehicle* v : vehicles)
      if (!blocked.count(v)) v->blocked = false;

    std::vector<std::pair<std::pair<Collider*, GameObject*>, Collider*>> entered, exited;
    for (auto& [key, other] : nowTriggers)
      if (!triggers_.count(key)) entered.push_back({key, other});
    for (auto& [key, other] : triggers_)
      if (!nowTriggers.count(key)) exited.push_back({key, other});
    // Only new solid pairs are reported. A train pushing against the same wall step after step
    // gives one hit, and another only after a step without overlap.
    std::vector<std::pair<Collider*, Collider*>> hits;
    for (auto& p : nowTouching)
      if (!touching_.count(p)) hits.push_back(p);
    // Stored before the callbacks run, and the loops below walk local lists, so a callback that
    // leads to sceneUnloading can clear both sets without upsetting a loop or being overwritten.
    triggers_ = nowTriggers;
    touching_ = nowTouching;

    for (auto& [key, other] : entered) {
      Collider* trig = key.first;
      tell(trig->gameObject(), [&](Behaviour* b) { b->OnTriggerEnter(other); });
      tell(key.second, [&](Behaviour* b) { b->OnTriggerEnter(trig); });
      // When the collider sits on a child of its body, the child's components are told as well as
      // the body's.
      if (other->gameObject() != key.second) tell(other->gameObject(), [&](Behaviour* b) { b->OnTriggerEnter(trig); });
    }
    for (auto& [key, other] : exited) {
      Collider* trig = key.first;
      if (trig->gameObject()->destroyed()) continue;
      tell(trig->gameObject(), [&](Behaviour* b) { b->OnTriggerExit(other); });
      tell(key.second, [&](Behaviour* b) { b->OnTriggerExit(trig); });
    }
    for (auto& [a, b] : hits) {
      // Each side is handed the other's collider: ca goes to a's listeners and describes b.
      Collision ca{b, b->gameObject(), Vec3(0)}, cb{a, a->gameObject(), Vec3(0)};
      tell(bodyObject(a), [&](Behaviour* x) { x->OnCollisionEnter(ca); });
      if (a->gameObject() != bodyObject(a)) tell(a->gameObject(), [&](Behaviour* x) { x->OnCollisionEnter(ca); });
      tell(bodyObject(b), [&](Behaviour* x) { x->OnCollisionEnter(cb); });
      if (b->gameObject() != bodyObject(b)) tell(b->gameObject(), [&](Behaviour* x) { x->OnCollisionEnter(cb); });
    }
  }

  std::map<std::pair<Collider*, GameObject*>, Collider*> triggers_;
  std::set<std::pair<Collider*, Collider*>> touching_;
};
}  // namespace

void registerRailComponents() {
  auto& r = ComponentRegistry::get();
  r.add<BoxCollider>("BoxCollider");
  r.add<Rigidbody>("Rigidbody");
  r.add<RailPiece>("RailPiece");
  r.add<RailVehicle>("RailVehicle");
}

void installRailSystem() { Engine::addSystem(std::make_shared<RailSystem>()); }
