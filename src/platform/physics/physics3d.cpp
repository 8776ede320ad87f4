// The 3D components and their place in the Bullet world.
#include "platform/physics/physics3d.h"

#include <algorithm>
#include <cmath>

#include "platform/object.h"
#include "platform/physics/rail.h"
#include "platform/physics/world3d.h"
#include "platform/time.h"

// Connects the 3D components to the Bullet world and answers ray and overlap queries. Colliders
// and bodies join the current world when enabled and leave it when disabled or destroyed; every
// such call first checks that a world exists. Forces and torques only pile up in accumulators
// here, while velocity setters act at once on the Bullet body or, for rail-guided bodies, on the
// consist's speed. Shape keys condense each collider's shape and scale into a few numbers, so that
// a change shows up as an unequal key.
Vec3 Physics::gravity{0, -9.81f, 0};

// ---- colliders ----

Collider::Collider() = default;

// Covers a collider destroyed while still registered, so the world is not left holding a pointer
// to it. The check on body_ works because members are destroyed only after this body has run.
Collider::~Collider() {
  if (body_ && body_->registered)
    if (auto* w = World3D::current()) w->remove(this);
}

void Collider::OnEnable() {
  if (auto* w = World3D::current()) w->add(this);
}

void Collider::OnDisable() {
  if (auto* w = World3D::current()) w->remove(this);
}

// While registered, the answer is the body recorded in body_; otherwise the hierarchy is searched
// on each call. Gives null when the collider has no object.
Rigidbody* Collider::attachedRigidbody() const {
  if (body_ && body_->registered) return body_->rb;
  return object_ ? object_->getComponentInParent<Rigidbody>() : nullptr;
}

RailConsist* Collider::attachedConsist() const {
  if (body_ && body_->registered) return body_->consist;
  return object_ ? object_->getComponentInParent<RailConsist>() : nullptr;
}

const std::string& Collider::tag() const { return object_->tag; }
bool Collider::compareTag(const std::string& t) const { return object_ && object_->tag == t; }

// Without a Bullet object the box shrinks to a single point at the object's position, and center
// and size play no part.
void Collider::bounds(Vec3& mn, Vec3& mx) const {
  if (body_ && body_->object) {
    btVector3 a, b;
    body_->object->getCollisionShape()->getAabb(body_->object->getWorldTransform(), a, b);
    mn = Vec3(a.x(), a.y(), a.z());
    mx = Vec3(b.x(), b.y(), b.z());
    return;
  }
  Vec3 p = object_->transform.position();
  mn = mx = p;
}

// The leading number tells the shape kinds apart (0 box, 1 sphere, 2 capsule, 3 mesh), so keys of
// different kinds never compare equal. Absolute values make a mirrored scale give the same box.
ShapeKey BoxCollider::shapeKey() const {
  Vec3 s = size * transform().lossyScale();
  return {0, std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

void BoxCollider::describe(Describe<BoxCollider>& d) {
  describeCollider(d);
  d.field("size", &BoxCollider::size);
}

ShapeKey SphereCollider::shapeKey() const {
  Vec3 s = glm::abs(transform().lossyScale());
  // A sphere cannot stretch, so the largest axis wins: radius 0.5 under scale (1, -3, 2) gives
  // 1.5.
  return {1, radius * std::max({s.x, s.y, s.z})};
}

void SphereCollider::describe(Describe<SphereCollider>& d) {
  describeCollider(d);
  d.field("radius", &SphereCollider::radius);
}

ShapeKey CapsuleCollider::shapeKey() const {
  Vec3 s = glm::abs(transform().lossyScale());
  int axis = std::clamp(direction, 0, 2);
  float along = s[axis];
  // The two axes other than the capsule's own, found by wrapping round modulo 3. With direction 1,
  // scale (2, 3, 1), radius 0.5 and height 2, along is 3 and across is 2, so the key is {2, 1, 6,
  // 1}.
  float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
  return {2, radius * across, height * along, float(axis)};
}

void CapsuleCollider::describe(Describe<CapsuleCollider>& d) {
  describeCollider(d);
  d.field("radius", &CapsuleCollider::radius)
      .field("height", &CapsuleCollider::height)
      .field("direction", &CapsuleCollider::direction);
}

void MeshCollider::setMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices) {
  vertices_ = std::move(vertices);
  indices_ = std::move(indices);
  // The key holds no vertices, so this counter is what makes new triangles visible as a changed
  // shape.
  ++meshVersion_;
}

ShapeKey MeshCollider::shapeKey() const {
  Vec3 s = transform().lossyScale();
  // Fills all nine slots of ShapeKey; its constructor would silently drop a tenth value. The scale
  // keeps its sign here, so mirroring a mesh changes the key.
  return {3, s.x, s.y, s.z, float(convex), float(meshVersion_), size.x, size.y, size.z};
}

void MeshCollider::describe(Describe<MeshCollider>& d) {
  describeCollider(d);
  d.field("convex", &MeshCollider::convex).field("size", &MeshCollider::size);
}

// ---- rigid bodies ----

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
  if (registered_)
    if (auto* w = World3D::current()) w->remove(this);
}

void Rigidbody::OnEnable() {
  if (auto* w = World3D::current()) w->add(this);
}

void Rigidbody::OnDisable() {
  if (auto* w = World3D::current()) w->remove(this);
}

// Bullet's value counts only for a simulated body; kinematic bodies and those without a Bullet
// body report the stored velocity_.
Vec3 Rigidbody::velocity() const {
  if (dyn_ && dyn_->body && !isKinematic) {
    const btVector3& v = dyn_->body->getLinearVelocity();
    return {v.x(), v.y(), v.z()};
  }
  return velocity_;
}

void Rigidbody::setVelocity(const Vec3& v) {
  if (consist_) {
    // A train moves only along its track, so just the part of v along the heading counts; a
    // sideways v gives speed 0.
    consist_->setSpeed(glm::dot(v, consist_->heading()));
    return;
  }
  velocity_ = v;
  if (dyn_ && dyn_->body) {
    dyn_->body->setLinearVelocity(btVector3(v.x, v.y, v.z));
    // Setting a velocity does not wake a sleeping Bullet body, so it is activated explicitly.
    dyn_->body->activate(true);
  }
}

Vec3 Rigidbody::angularVelocity() const {
  if (dyn_ && dyn_->body && !isKinematic) {
    const btVector3& v = dyn_->body->getAngularVelocity();
    return {v.x(), v.y(), v.z()};
  }
  return angularVelocity_;
}

void Rigidbody::setAngularVelocity(const Vec3& w) {
  angularVelocity_ = w;
  if (auto* wheel = object_ ? object_->getComponent<RailWheel>() : nullptr; wheel && consist_) {
    Vec3 axis = transform().right();
    // Rolling speed is the spin about the wheel's right axis times its radius: 4 rad/s at radius
    // 0.5 sets the whole consist to 2. Spin about other axes is ignored.
    consist_->setSpeed(glm::dot(w, axis) * wheel->radius);
    return;
  }
  if (dyn_ && dyn_->body) {
    dyn_->body->setAngularVelocity(btVector3(w.x, w.y, w.z));
    dyn_->body->activate(true);
  }
}

// Folds four modes into two accumulators by turning mass-independent modes into force or impulse.
// With mass 2, an Acceleration of 3 adds a force of 6. The mass is read at the time of the call,
// so changing it later does not rescale what was added.
void Rigidbody::AddForce(const Vec3& f, ForceMode mode) {
  switch (mode) {
    case ForceMode::Force:
      accForce_ += f;
      break;
    case ForceMode::Acceleration:
      accForce_ += f * mass;
      break;
    case ForceMode::Impulse:
      accImpulse_ += f;
      break;
    case ForceMode::VelocityChange:
      accImpulse_ += f * mass;
      break;
  }
}

// Only the rotation is applied to the local vector, so the object's scale does not alter the
// force.
void Rigidbody::AddRelativeForce(const Vec3& f, ForceMode mode) { AddForce(transform().rotation() * f, mode); }

void Rigidbody::AddTorque(const Vec3& t, ForceMode mode) {
  switch (mode) {
    case ForceMode::Force:
      accTorque_ += t;
      break;
    case ForceMode::Acceleration:
      accTorque_ += t * mass;
      break;
    case ForceMode::Impulse:
      accAngularImpulse_ += t;
      break;
    case ForceMode::VelocityChange:
      accAngularImpulse_ += t * mass;
      break;
  }
}

void Rigidbody::AddRelativeTorque(const Vec3& t, ForceMode mode) { AddTorque(transform().rotation() * t, mode); }

void Rigidbody::MovePosition(const Vec3& p) { transform().setPosition(p); }
void Rigidbody::MoveRotation(const Quat& q) { transform().setRotation(q); }

void Rigidbody::describe(Describe<Rigidbody>& d) {
  // The last arguments repeat the member initialisers in the header; keep the two in step.
  d.field("mass", &Rigidbody::mass, 1.f)
      .field("drag", &Rigidbody::drag, 0.f)
      .field("angularDrag", &Rigidbody::angularDrag, 0.05f)
      .field("maxAngularVelocity", &Rigidbody::maxAngularVelocity, 7.f)
      .field("isKinematic", &Rigidbody::isKinematic, false)
      .field("useGravity", &Rigidbody::useGravity, true);
}

// ---- queries ----

bool Physics::raycast(const Ray& ray, RaycastHit& hit, float maxDistance, bool hitTriggers) {
  auto* w = World3D::current();
  if (!w) return false;
  std::vector<RaycastHit> out;
  // The final false asks for a single hit, where raycastAll passes true. On a miss the caller's
  // hit is left unchanged.
  if (!w->raycast(ray, maxDistance, hitTriggers, out, false) || out.empty()) return false;
  hit = out.front();
  return true;
}

std::vector<RaycastHit> Physics::raycastAll(const Ray& ray, float maxDistance, bool hitTriggers) {
  std::vector<RaycastHit> out;
  if (auto* w = World3D::current()) w->raycast(ray, maxDistance, hitTriggers, out, true);
  return out;
}

std::vector<Collider*> Physics::overlapSphere(const Vec3& centre, float radius, bool hitTriggers) {
  auto* w = World3D::current();
  return w ? w->overlapSphere(centre, radius, hitTriggers) : std::vector<Collider*>{};
}

bool Physics::tap(const Ray& ray) {
  RaycastHit hit;
  if (!raycast(ray, hit)) return false;
  GameObject* o = hit.gameObject();
  // Index and size are read afresh on each pass, so an OnTap() that adds components does not break
  // the loop.
  for (size_t i = 0; i < o->components().size(); ++i) {
    Behaviour* b = o->components()[i].get();
    if (!b->dead_ && b->isActiveAndEnabled()) b->OnTap();
  }
  // True means a collider was hit, even if no component was active to receive the tap.
  return true;
}
