// The 2D components and the Box2D world that carries them.
#include "platform/physics/physics2d.h"

#include <algorithm>
#include <cmath>

#include "platform/input.h"
#include "platform/object.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics3d.h"
#include "platform/physics/world2d.h"

Vec2 Physics2D::gravity{0, -9.81f};

namespace {
// Set by the constructor and cleared by the destructor. Components reach the world through
// current() and must cope with null, since they can outlive it.
World2D* gWorld2 = nullptr;

// Box2D works in radians, the transforms in degrees.
float zAngle(const Quat& q) { return glm::radians(eulerFromQuat(q).z); }

// A collider without a Rigidbody2D counts as static, as buildFixture() gives it a static body of
// its own.
bool isStaticBody(const Collider2D* c) {
  const auto* f = c->fixture_.get();
  return !f || !f->rb || f->rb->bodyType == RigidbodyType2D::Static;
}
}  // namespace

// ---- components ----

Collider2D::Collider2D() = default;

// The world holds plain pointers to its colliders, so one that is still registered has to take
// itself out before its memory goes.
Collider2D::~Collider2D() {
  if (fixture_ && fixture_->registered)
    if (auto* w = World2D::current()) w->remove(this);
}

void Collider2D::OnEnable() {
  if (auto* w = World2D::current()) w->add(this);
}

void Collider2D::OnDisable() {
  if (auto* w = World2D::current()) w->remove(this);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
  // While registered, the answer is what refreshAttachments() last stored, so it follows a change
  // in the hierarchy only after the next refresh. Otherwise the parents are searched.
  if (fixture_ && fixture_->registered) return fixture_->rb;
  return object_ ? object_->getComponentInParent<Rigidbody2D>() : nullptr;
}

const std::string& Collider2D::tag() const { return object_->tag; }
bool Collider2D::compareTag(const std::string& t) const { return object_ && object_->tag == t; }

bool BoxCollider2D::overlapPoint(const Vec2& p) const {
  // Going to local space undoes position, rotation and scale, which leaves a plain test against
  // the half size. The collider's own z is used because a 2D point has no depth. With size (2, 1)
  // and offset (0.5, 0), local x from -0.5 to 1.5 is inside, edges included.
  Vec3 local = transform().inverseTransformPoint(Vec3(p, transform().position().z));
  Vec2 d = Vec2(local) - offset;
  return std::fabs(d.x) <= size.x * 0.5f && std::fabs(d.y) <= size.y * 0.5f;
}

void BoxCollider2D::describe(Describe<BoxCollider2D>& d) {
  describeCollider2D(d);
  d.field("size", &BoxCollider2D::size);
}

Rigidbody2D::Rigidbody2D() = default;

Rigidbody2D::~Rigidbody2D() {
  if (body_ && body_->registered)
    if (auto* w = World2D::current()) w->remove(this);
}

void Rigidbody2D::OnEnable() {
  if (auto* w = World2D::current()) w->add(this);
}

void Rigidbody2D::OnDisable() {
  if (auto* w = World2D::current()) w->remove(this);
}

// The Box2D body exists only after a sync(); until then this reads zero and setVelocity() has no
// effect.
Vec2 Rigidbody2D::velocity() const {
  if (body_ && body_->body) {
    b2Vec2 v = body_->body->GetLinearVelocity();
    return {v.x, v.y};
  }
  return Vec2(0);
}

void Rigidbody2D::setVelocity(const Vec2& v) {
  if (body_ && body_->body) body_->body->SetLinearVelocity(b2Vec2(v.x, v.y));
}

float Rigidbody2D::angularVelocity() const {
  return body_ && body_->body ? glm::degrees(body_->body->GetAngularVelocity()) : 0.f;
}

void Rigidbody2D::setAngularVelocity(float deg) {
  if (body_ && body_->body) body_->body->SetAngularVelocity(glm::radians(deg));
}

void Rigidbody2D::AddForce(const Vec2& f, ForceMode2D mode) {
  if (!body_) body_ = std::make_unique<Body>();
  if (mode == ForceMode2D::Force)
    body_->accForce += f;
  else
    body_->pendingImpulse += f;
}

void Rigidbody2D::AddTorque(float t, ForceMode2D mode) {
  if (!body_) body_ = std::make_unique<Body>();
  if (mode == ForceMode2D::Force)
    body_->accTorque += t;
  else
    body_->pendingAngular += t;
}

void Rigidbody2D::describe(Describe<Rigidbody2D>& d) {
  d.field("bodyType", &Rigidbody2D::bodyType, RigidbodyType2D::Dynamic)
      .field("constraints", &Rigidbody2D::constraints, RigidbodyConstraints2D::None)
      .field("mass", &Rigidbody2D::mass, 1.f)
      .field("gravityScale", &Rigidbody2D::gravityScale, 1.f)
      .field("drag", &Rigidbody2D::drag, 0.f)
      .field("angularDrag", &Rigidbody2D::angularDrag, 0.05f);
}

// ---- queries ----

Collider2D* Physics2D::overlapPoint(const Vec2& p) {
  // pointQuery() has already sorted the hits, so the front one is the topmost.
  auto all = overlapPointAll(p);
  return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> Physics2D::overlapPointAll(const Vec2& p) {
  auto* w = World2D::current();
  return w ? w->pointQuery(p) : std::vector<Collider2D*>{};
}

bool Physics2D::tap(const Vec2& worldPoint) {
  Collider2D* c = overlapPoint(worldPoint);
  if (!c) return false;
  GameObject* o = c->gameObject();
  // By index, with the size read anew each time, because OnTap() may add components and an
  // iterator would not survive that. The dead_ check skips those destroyed by an earlier handler.
  for (size_t i = 0; i < o->components().size(); ++i) {
    Behaviour* b = o->components()[i].get();
    if (!b->dead_ && b->isActiveAndEnabled()) b->OnTap();
  }
  // The tap counts as taken even when no component reacts to it.
  return true;
}

// ---- the world ----

World2D* World2D::current() { return gWorld2; }

World2D::World2D() {
  world_ = std::make_unique<b2World>(b2Vec2(Physics2D::gravity.x, Physics2D::gravity.y));
  world_->SetContactListener(this);
  gWorld2 = this;
}

World2D::~World2D() {
  // The records go before the Box2D world, whose end frees all its bodies and fixtures; no
  // component is left with a pointer into it. A component destroyed later finds no record and
  // skips remove().
  for (Collider2D* c : colliders_) c->fixture_.reset();
  for (Rigidbody2D* rb : bodies_) rb->body_.reset();
  world_.reset();
  gWorld2 = nullptr;
}

// Only registers the collider; sync() makes its fixture. A fresh serial is given on every
// registration, so events recorded before a collider was switched off and on again no longer match
// it.
void World2D::add(Collider2D* c) {
  if (!c->fixture_) c->fixture_ = std::make_unique<Collider2DFixture>();
  if (c->fixture_->registered) return;
  c->fixture_->registered = true;
  c->serial_ = nextSerial_++;
  colliders_.push_back(c);
  // attachDirty_ makes the next sync() look up the body, and moved_ makes the next
  // detectTriggers() test every collider.
  attachDirty_ = moved_ = true;
}

void World2D::remove(Collider2D* c) {
  if (!c->fixture_ || !c->fixture_->registered) return;
  destroyFixture(c);
  c->fixture_->registered = false;
  c->fixture_->rb = nullptr;
  colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end());
  // The ended overlaps are gathered first and sent after the loop, since a callback may remove
  // another collider and change overlaps_ in the middle of the walk.
  std::vector<Event> ended;
  for (auto it = overlaps_.begin(); it != overlaps_.end();) {
    if (it->first == c || it->second == c) {
      // The fifth value is the kind of event: 0 for trigger enter, 1 for trigger exit, 2 for
      // collision enter.
      ended.push_back({it->first, it->second, it->first->serial_, it->second->serial_, 1, {}, {}});
      it = overlaps_.erase(it);
    } else {
      ++it;
    }
  }
  // overlaps_ is ordered by address, which differs from run to run; the serials give a repeatable
  // order.
  std::sort(ended.begin(), ended.end(),
            [](const Event& x, const Event& y) { return std::minmax(x.sa, x.sb) < std::minmax(y.sa, y.sb); });
  if (!unloading_)
    for (auto& e : ended) dispatch(e);
}

void World2D::add(Rigidbody2D* rb) {
  if (!rb->body_) rb->body_ = std::make_unique<Rigidbody2D::Body>();
  if (rb->body_->registered) return;
  rb->body_->registered = true;
  bodies_.push_back(rb);
  attachDirty_ = moved_ = true;
}

void World2D::remove(Rigidbody2D* rb) {
  if (!rb->body_ || !rb->body_->registered) return;
  // The fixtures must go before the body: DestroyBody() frees those still on it, and the colliders
  // would keep dangling pointers. The next refresh attaches the colliders to another registered
  // body or to none.
  for (Collider2D* c : colliders_)
    if (c->fixture_->rb == rb) {
      destroyFixture(c);
      c->fixture_->rb = nullptr;
    }
  if (rb->body_->body) world_->DestroyBody(rb->body_->body);
  rb->body_->body = nullptr;
  rb->body_->registered = false;
  bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), rb), bodies_.end());
  attachDirty_ = true;
}

void World2D::destroyFixture(Collider2D* c) {
  auto& f = *c->fixture_;
  // The fixture goes first, as destroying its own body would free it as well. The empty key tells
  // sync() to build a new one.
  if (f.fixture) f.fixture->GetBody()->DestroyFixture(f.fixture);
  f.fixture = nullptr;
  if (f.ownBody) world_->DestroyBody(f.ownBody);
  f.ownBody = nullptr;
  f.key.clear();
}

void World2D::refreshAttachments() {
  for (Collider2D* c : colliders_) {
    Rigidbody2D* rb = c->gameObject()->getComponentInParent<Rigidbody2D>();
    // A body that is switched off counts as none, so its colliders become static ones for the time
    // being.
    if (rb && (!rb->body_ || !rb->body_->registered)) rb = nullptr;
    if (rb != c->fixture_->rb) {
      destroyFixture(c);
      c->fixture_->rb = rb;
    }
  }
  attachDirty_ = false;
}

static b2BodyType b2Type(RigidbodyType2D t) {
  switch (t) {
    case RigidbodyType2D::Dynamic:
      return b2_dynamicBody;
    case RigidbodyType2D::Kinematic:
      return b2_kinematicBody;
    default:
      return b2_staticBody;
  }
}

// The fixture lies in its body's frame: the collider's pose relative to the body's object.
void World2D::buildFixture(Collider2D* c) {
  auto& f = *c->fixture_;
  auto* box = dynamic_cast<BoxCollider2D*>(c);
  if (!box) return;
  Transform& t = c->transform();
  Vec3 s = t.lossyScale();
  // A mirrored object has a negative scale, hence the abs: size (2, 1) at scale (-3, 1) gives half
  // extents (3, 0.5). The lower limit keeps a flat box from becoming a polygon without area, which
  // Box2D cannot take.
  Vec2 half = glm::max(glm::abs(box->size * Vec2(s)) * 0.5f, Vec2(1e-3f));
  Vec2 centre(0);
  float angle = 0;
  b2Body* body = nullptr;
  if (f.rb) {
    body = f.rb->body_->body;
    Transform& bt = f.rb->transform();
    // The centre is taken in world space, where all scales are already in it, and then turned back
    // into the body's frame. For a body at (10, 0) turned by 90 degrees, a centre at (10, 2)
    // becomes (2, 0).
    Vec3 local = glm::inverse(bt.rotation()) * (t.transformPoint(Vec3(box->offset, 0)) - bt.position());
    centre = Vec2(local);
    angle = zAngle(t.rotation()) - zAngle(bt.rotation());
  } else {
    b2BodyDef def;
    def.type = b2_staticBody;
    Vec3 p = t.position();
    def.position.Set(p.x, p.y);
    def.angle = zAngle(t.rotation());
    f.ownBody = world_->CreateBody(&def);
    body = f.ownBody;
    // The body made here already carries the object's position and angle, so only the scaled
    // offset remains.
    centre = box->offset * Vec2(s);
  }
  b2PolygonShape shape;
  shape.SetAsBox(half.x, half.y, b2Vec2(centre.x, centre.y), angle);
  b2FixtureDef fd;
  fd.shape = &shape;
  fd.density = 1;
  fd.friction = 0.4f;
  fd.isSensor = c->isTrigger;
  // The way back from a Box2D fixture to its collider, used by the queries and by BeginContact().
  fd.userData.pointer = reinterpret_cast<uintptr_t>(c);
  f.fixture = body->CreateFixture(&fd);
  // sync() compares these by index with fresh values: half extents at 0 and 1, centre at 2 and 3,
  // trigger flag at 5. Keep the order in step with it.
  f.key = {half.x, half.y, centre.x, centre.y, angle, float(c->isTrigger), float(f.rb != nullptr)};
  // CreateFixture() works the body's mass out again from its shapes at density 1, so the wanted
  // mass must be set after each fixture. The inertia is scaled by the same ratio: a 2 by 2 box
  // comes to mass 4, and with a mass of 2 its inertia is halved.
  if (f.rb && f.rb->bodyType != RigidbodyType2D::Static) {
    b2MassData md;
    body->GetMassData(&md);
    float m = std::max(1e-4f, f.rb->mass);
    if (md.mass > 0) md.I = md.I * m / md.mass;
    md.mass = m;
    body->SetMassData(&md);
  }
}

// Brings Box2D in line with the components, before each step and each point query. Attachments
// come first, then bodies, then fixtures, since a fixture needs its body to exist.
void World2D::sync() {
  if (attachDirty_) refreshAttachments();
  b2Vec2 g(Physics2D::gravity.x, Physics2D::gravity.y);
  world_->SetGravity(g);
  for (Rigidbody2D* rb : bodies_) {
    auto& b = *rb->body_;
    Vec3 p = rb->transform().position();
    float a = zAngle(rb->transform().rotation());
    if (!b.body) {
      b2BodyDef def;
      def.type = b2Type(rb->bodyType);
      def.position.Set(p.x, p.y);
      def.angle = a;
      def.userData.pointer = reinterpret_cast<uintptr_t>(rb);
      b.body = world_->CreateBody(&def);
      b.moved = true;
    }
    if (b.body->GetType() != b2Type(rb->bodyType)) {
      b.body->SetType(b2Type(rb->bodyType));
      for (Collider2D* c : colliders_)
        if (c->fixture_->rb == rb) c->fixture_->key.clear();  // mass data again
      b.moved = true;
    }
    bool fixedRot = (int(rb->constraints) & int(RigidbodyConstraints2D::FreezeRotation)) != 0;
    if (b.body->IsFixedRotation() != fixedRot) b.body->SetFixedRotation(fixedRot);
    b.body->SetGravityScale(rb->gravityScale);
    b.body->SetLinearDamping(rb->drag);
    b.body->SetAngularDamping(rb->angularDrag);
    // A dynamic body takes its pose from the transform only when it is created above; afterwards
    // the step writes the transform. For the others, an unchanged pose is not set again, so
    // `moved` stays false and detectTriggers() can skip them.
    if (rb->bodyType != RigidbodyType2D::Dynamic) {
      // Kinematic and static bodies are placed by their transforms.
      b2Vec2 cur = b.body->GetPosition();
      if (cur.x != p.x || cur.y != p.y || b.body->GetAngle() != a) {
        b.body->SetTransform(b2Vec2(p.x, p.y), a);
        b.moved = true;
      }
    }
  }
  for (Collider2D* c : colliders_) {
    auto& f = *c->fixture_;
    if (f.rb && !f.rb->body_->body) continue;
    if (f.key.empty() || !f.fixture) {
      destroyFixture(c);
      buildFixture(c);
      f.dirty = true;
      continue;
    }
    // Size, offset, trigger flag or place on the body changed: a new fixture.
    auto* box = dynamic_cast<BoxCollider2D*>(c);
    Vec3 s = c->transform().lossyScale();
    Vec2 half = glm::max(glm::abs(box->size * Vec2(s)) * 0.5f, Vec2(1e-3f));
    bool changed = half.x != f.key[0] || half.y != f.key[1] || float(c->isTrigger) != f.key[5];
    if (!changed && f.rb && c->gameObject() != f.rb->gameObject()) {
      // The collider sits on a child object, so its place on the body comes from two poses that
      // may move together. The tolerance absorbs the rounding in that, which would otherwise cost
      // a new fixture in many steps.
      Transform& bt = f.rb->transform();
      Vec3 local = glm::inverse(bt.rotation()) * (c->transform().transformPoint(Vec3(box->offset, 0)) - bt.position());
      changed = std::fabs(local.x - f.key[2]) > 1e-5f || std::fabs(local.y - f.key[3]) > 1e-5f;
    } else if (!changed && f.rb) {
      changed = box->offset.x * s.x != f.key[2] || box->offset.y * s.y != f.key[3];
    }
    if (changed) {
      destroyFixture(c);
      buildFixture(c);
      f.dirty = true;
    } else if (f.ownBody) {
      // Without a Rigidbody2D, the collider's own static body has to follow the transform.
      Vec3 p = c->transform().position();
      float a = zAngle(c->transform().rotation());
      b2Vec2 cur = f.ownBody->GetPosition();
      if (cur.x != p.x || cur.y != p.y || f.ownBody->GetAngle() != a) {
        f.ownBody->SetTransform(b2Vec2(p.x, p.y), a);
        f.dirty = true;
      }
    }
  }
}

void World2D::fixedStep(float dt) {
  sync();
  for (Rigidbody2D* rb : bodies_) {
    auto& b = *rb->body_;
    if (!b.body) continue;
    if (rb->bodyType == RigidbodyType2D::Dynamic) {
      b.body->ApplyForceToCenter(b2Vec2(b.accForce.x, b.accForce.y), true);
      b.body->ApplyTorque(b.accTorque, true);
      b.body->ApplyLinearImpulseToCenter(b2Vec2(b.pendingImpulse.x, b.pendingImpulse.y), true);
      b.body->ApplyAngularImpulse(b.pendingAngular, true);
      if (b.body->IsAwake()) b.moved = true;
    }
    // Cleared for bodies that are not dynamic too, so that forces added to a kinematic one do not
    // burst out when it turns dynamic.
    b.accForce = b.pendingImpulse = Vec2(0);
    b.accTorque = b.pendingAngular = 0;
  }
  // BeginContact() is called from inside this step, while Box2D is locked and no body or fixture
  // may be made or destroyed. It therefore only queues events, and the callbacks run after the
  // step.
  world_->Step(dt, 8, 3);
  for (Rigidbody2D* rb : bodies_) {
    auto& b = *rb->body_;
    if (!b.body || rb->bodyType != RigidbodyType2D::Dynamic) continue;
    b2Vec2 p = b.body->GetPosition();
    Vec3 cur = rb->transform().position();
    int cons = int(rb->constraints);
    // Box2D has no freeze for a single axis, so the body moves freely in the step and is then put
    // back to the transform's coordinate. Its speed on that axis is cleared as well, or it would
    // build up from step to step.
    if (cons & int(RigidbodyConstraints2D::FreezePositionX)) p.x = cur.x;
    if (cons & int(RigidbodyConstraints2D::FreezePositionY)) p.y = cur.y;
    if (cons & 3) {
      b2Vec2 v = b.body->GetLinearVelocity();
      if (cons & 1) v.x = 0;
      if (cons & 2) v.y = 0;
      b.body->SetLinearVelocity(v);
      b.body->SetTransform(p, b.body->GetAngle());
    }
    // The body knows only x, y and the angle about z. Depth and the other two angles are kept from
    // the transform.
    rb->transform().setPosition(Vec3(p.x, p.y, cur.z));
    Vec3 e = eulerFromQuat(rb->transform().rotation());
    rb->transform().setRotation(quatFromEuler(Vec3(e.x, e.y, glm::degrees(b.body->GetAngle()))));
  }
  detectTriggers();
  std::vector<Event> events;
  events.swap(pending_);
  // Overlaps are kept by address; callbacks go out in the order the colliders were added.
  std::stable_sort(events.begin(), events.end(), [](const Event& x, const Event& y) {
    // Sorted by the pair's serials, smaller one first, so it does not matter which collider is a
    // and which is b.
    auto kx = std::minmax(x.sa, x.sb), ky = std::minmax(y.sa, y.sb);
    return kx != ky ? kx < ky : x.kind < y.kind;
  });
  for (auto& e : events) dispatch(e);
}

// Box2D only reports contacts that involve a dynamic body; triggers on kinematic tiles over
// static cells need their own test.
void World2D::detectTriggers() {
  // Only colliders that moved or changed can start or end an overlap.
  std::vector<Collider2D*> dirty;
  for (Collider2D* c : colliders_) {
    auto& f = *c->fixture_;
    bool d = moved_ || f.dirty || (f.rb && f.rb->body_->moved);
    f.dirty = false;
    if (d && f.fixture) dirty.push_back(c);
  }
  for (Rigidbody2D* rb : bodies_) rb->body_->moved = false;
  moved_ = false;
  if (dirty.empty()) return;
  // Sorted by address just for the binary search; it has no bearing on the order of callbacks.
  std::sort(dirty.begin(), dirty.end());
  auto isDirty = [&](Collider2D* c) { return std::binary_search(dirty.begin(), dirty.end(), c); };
  // Overlaps that involve a changed collider are moved to `before` and tested again; the others
  // stay in overlaps_. Comparing `before` with `now` gives the events: a tile that goes from cell
  // 1 to cell 2 has (tile, 1) before and (tile, 2) now, so it leaves 1 and enters 2.
  std::set<Pair> before;
  for (auto it = overlaps_.begin(); it != overlaps_.end();) {
    if (isDirty(it->first) || isDirty(it->second)) {
      before.insert(*it);
      it = overlaps_.erase(it);
    } else {
      ++it;
    }
  }
  std::set<Pair> now;
  struct Query : b2QueryCallback {
    std::vector<b2Fixture*> hits;
    bool ReportFixture(b2Fixture* f) override {
      hits.push_back(f);
      return true;
    }
  } q;
  for (Collider2D* a : dirty) {
    b2Fixture* fa = a->fixture_->fixture;
    q.hits.clear();
    // The query compares bounding boxes only, so its hits are candidates until b2TestOverlap() has
    // looked at the shapes.
    world_->QueryAABB(&q, fa->GetAABB(0));
    for (b2Fixture* fb : q.hits) {
      if (fb == fa || fb->GetBody() == fa->GetBody()) continue;
      auto* b = reinterpret_cast<Collider2D*>(fb->GetUserData().pointer);
      if (!b || !(a->isTrigger || b->isTrigger)) continue;
      if (isStaticBody(a) && isStaticBody(b)) continue;
      // The lower serial goes first, so a pair found from both of its sides is one entry in the
      // set.
      Pair p = a->serial_ < b->serial_ ? Pair{a, b} : Pair{b, a};
      if (now.count(p)) continue;
      if (!b2TestOverlap(fa->GetShape(), 0, fb->GetShape(), 0, fa->GetBody()->GetTransform(),
                         fb->GetBody()->GetTransform()))
        continue;
      now.insert(p);
    }
  }
  for (const Pair& p : now)
    if (!before.count(p)) pending_.push_back({p.first, p.second, p.first->serial_, p.second->serial_, 0, {}, {}});
  for (const Pair& p : before)
    if (!now.count(p)) pending_.push_back({p.first, p.second, p.first->serial_, p.second->serial_, 1, {}, {}});
  overlaps_.insert(now.begin(), now.end());
}

void World2D::BeginContact(b2Contact* contact) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  // Sensors are left to detectTriggers(); reporting them here too would send their events twice.
  if (fa->IsSensor() || fb->IsSensor() || !contact->IsTouching()) return;
  auto* a = reinterpret_cast<Collider2D*>(fa->GetUserData().pointer);
  auto* b = reinterpret_cast<Collider2D*>(fb->GetUserData().pointer);
  if (!a || !b) return;
  b2WorldManifold wm;
  contact->GetWorldManifold(&wm);
  Event e{a, b, a->serial_, b->serial_, 2, {wm.points[0].x, wm.points[0].y}, {wm.normal.x, wm.normal.y}};
  pending_.push_back(e);
}

void World2D::dispatch(const Event& e) {
  auto alive = [](Collider2D* c, uint64_t s) {
    return c->fixture_ && c->fixture_->registered && c->serial_ == s && !c->dead_;
  };
  // An earlier callback may have removed or replaced a collider since the event was queued. Enters
  // and collisions need both still registered under the same serial. An exit needs only the
  // serials, because remove() sends it after unregistering the collider.
  if (e.kind != 1 && (!alive(e.a, e.sa) || !alive(e.b, e.sb))) return;
  if (e.kind == 1 && (e.a->serial_ != e.sa || e.b->serial_ != e.sb)) return;
  auto send = [&](Collider2D* self, Collider2D* other, bool fromA) {
    // The collider's object hears of it, and so does the object that carries its body if that is
    // another one.
    std::vector<GameObject*> objs{self->gameObject()};
    Rigidbody2D* rb = self->fixture_ ? self->fixture_->rb : nullptr;
    if (rb && rb->gameObject() != self->gameObject()) objs.push_back(rb->gameObject());
    Collision2D col;
    if (e.kind == 2) {
      col.gameObject = other->gameObject();
      col.collider = other;
      col.otherCollider = self;
      col.rigidbody = other->fixture_ ? other->fixture_->rb : nullptr;
      Vec2 va = rb ? rb->velocity() : Vec2(0);
      Vec2 vb = col.rigidbody ? col.rigidbody->velocity() : Vec2(0);
      // Speed of the receiver as seen from the other, read after the step: 3 against 1 along x
      // gives 2.
      col.relativeVelocity = va - vb;
      // Box2D's normal points from a to b. It is flipped for a, so each receiver gets one that
      // points towards itself.
      col.contacts.push_back({e.point, fromA ? -e.normal : e.normal});
    }
    for (GameObject* o : objs) {
      if (o->destroyed_) continue;
      for (size_t i = 0; i < o->components().size(); ++i) {
        Behaviour* b = o->components()[i].get();
        if (b->dead_ || !b->awoken_) continue;
        if (e.kind == 0)
          b->OnTriggerEnter2D(other);
        else if (e.kind == 1)
          b->OnTriggerExit2D(other);
        else
          b->OnCollisionEnter2D(col);
      }
    }
  };
  // The trigger first, else the older collider, so that callbacks meet each other alike every run.
  bool aFirst = e.a->isTrigger != e.b->isTrigger ? e.a->isTrigger : e.sa < e.sb;
  Collider2D* first = aFirst ? e.a : e.b;
  Collider2D* second = aFirst ? e.b : e.a;
  send(first, second, aFirst);
  // The first receiver's callbacks may have destroyed or disabled either collider. Exits still go
  // to both sides.
  if (e.kind != 1 && (!alive(e.a, e.sa) || !alive(e.b, e.sb))) return;
  send(second, first, !aFirst);
}

std::vector<Collider2D*> World2D::pointQuery(const Vec2& p) {
  // Transforms may have changed since the last step, and the query should find things where they
  // are now.
  sync();
  struct Query : b2QueryCallback {
    std::vector<b2Fixture*> hits;
    bool ReportFixture(b2Fixture* f) override {
      hits.push_back(f);
      return true;
    }
  } q;
  b2AABB box;
  // A box of 2 mm around the point picks the candidates; TestPoint() then decides by the exact
  // shape. Triggers are found as well.
  box.lowerBound.Set(p.x - 1e-3f, p.y - 1e-3f);
  box.upperBound.Set(p.x + 1e-3f, p.y + 1e-3f);
  world_->QueryAABB(&q, box);
  std::vector<Collider2D*> out;
  for (b2Fixture* f : q.hits)
    if (f->TestPoint(b2Vec2(p.x, p.y)))
      if (auto* c = reinterpret_cast<Collider2D*>(f->GetUserData().pointer)) out.push_back(c);
  // Smaller z comes first, then colliders on a Rigidbody2D, then the one registered last. Of three
  // at z 0, 0 and -1, the one at -1 wins. The serial settles every tie, so the result does not
  // depend on the order Box2D reports hits in.
  std::sort(out.begin(), out.end(), [](Collider2D* a, Collider2D* b) {
    float za = a->transform().position().z, zb = b->transform().position().z;
    if (za != zb) return za < zb;
    bool ba = a->fixture_->rb != nullptr, bb = b->fixture_->rb != nullptr;
    if (ba != bb) return ba;
    return a->serial_ > b->serial_;
  });
  return out;
}

void World2D::routeInput() {
  if (Input::pointerOverUI()) return;
  for (const Touch& t : Input::touches()) {
    if (t.phase != TouchPhase::Began) continue;
    Ray ray;
    Vec2 point = t.position;
    // The ray is followed to z = 0: from z = -10 with direction z = 1, that is 10 along it. A ray
    // parallel to the plane never meets it, so its origin is used instead.
    if (screenRay(t.position, ray)) {
      // The 2D world lies in the plane z = 0.
      if (std::fabs(ray.direction.z) > 1e-6f)
        point = Vec2(ray.at(-ray.origin.z / ray.direction.z));
      else
        point = Vec2(ray.origin);
    }
    Physics2D::tap(point);
  }
}
