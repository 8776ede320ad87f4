// GameObject and Transform.
#include "platform/object.h"

#include <algorithm>
#include <cstring>

#include "platform/log.h"
#include "platform/registry.h"
#include "platform/world_state.h"

// ---- Transform ----

namespace {
// a * b for matrices whose last row is 0 0 0 1, summed in the order of the general product so
// that the result is the same; a quarter of the work.
Mat4 affineProduct(const Mat4& a, const Mat4& b) {
  Mat4 m;
  // The terms with a[3] are left out because b[c][3] is 0 here; below, b[3][3] is 1, so a[3] is
  // added whole.
  for (int c = 0; c < 3; ++c) m[c] = a[0] * b[c][0] + a[1] * b[c][1] + a[2] * b[c][2];
  m[3] = a[0] * b[3][0] + a[1] * b[3][1] + a[2] * b[3][2] + a[3];
  return m;
}
}  // namespace

namespace {
// Bit for bit: a write of the same value changes nothing, and one of -0 for 0 (or of a NaN) is
// a change, as the matrix made from it may differ.
template <class T>
bool sameBits(const T& a, const T& b) {
  // Compares raw memory, so T must have no padding bytes; the vectors and quaternions passed here
  // are plain floats.
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

// Children get new versions too, since their world matrices are built from this one. The counter
// is shared by all transforms, which keeps versions unique.
void Transform::moved() {
  version_ = ++lastVersion_;
  if (owner_)
    for (GameObject* c : owner_->children_) c->transform.moved();
}

void Transform::setLocalPosition(const Vec3& p) {
  // Writing the same pose again keeps the version, so whatever was cached against it stays valid
  // for the whole subtree.
  if (sameBits(p, localPosition_)) return;
  localPosition_ = p;
  moved();
}

void Transform::setLocalRotation(const Quat& q) {
  if (sameBits(q, localRotation_)) return;
  localRotation_ = q;
  moved();
}

void Transform::setLocalScale(const Vec3& s) {
  if (sameBits(s, localScale_)) return;
  localScale_ = s;
  moved();
}

// Sets both parts with a single walk over the subtree, where two setters could make two.
void Transform::setLocalPose(const Vec3& p, const Quat& q) {
  if (sameBits(p, localPosition_) && sameBits(q, localRotation_)) return;
  localPosition_ = p;
  localRotation_ = q;
  moved();
}

// Translation * rotation * scale, written out.
Mat4 Transform::localMatrix() const {
  Mat4 r = glm::mat4_cast(localRotation_);
  Mat4 m;
  m[0] = r[0] * localScale_.x;
  m[1] = r[1] * localScale_.y;
  m[2] = r[2] * localScale_.z;
  m[3] = Vec4(localPosition_, 1);
  return m;
}

// Multiplies parents on from the left, up to the root: root * ... * parent * local. Nothing is
// cached, so the cost grows with depth.
Mat4 Transform::worldMatrix() const {
  Mat4 m = localMatrix();
  for (GameObject* p = owner_ ? owner_->parent() : nullptr; p; p = p->parent())
    m = affineProduct(p->transform.localMatrix(), m);
  return m;
}

Transform* Transform::parent() const { return owner_ && owner_->parent() ? &owner_->parent()->transform : nullptr; }

// Its own rotation and scale do not move its origin, so the parent's matrix is enough.
Vec3 Transform::position() const {
  if (!owner_ || !owner_->parent()) return localPosition_;
  return Vec3(owner_->parent()->transform.worldMatrix() * Vec4(localPosition_, 1));
}

Quat Transform::rotation() const {
  Quat q = localRotation_;
  for (GameObject* p = owner_ ? owner_->parent() : nullptr; p; p = p->parent()) q = p->transform.localRotation_ * q;
  return q;
}

// Multiplies scales per axis and ignores rotations between levels. A child turned 90 degrees about
// Z with scale (1,3,1) under a parent of (2,1,1) reports (2,3,1), though its axes really measure
// 1, 6 and 1.
Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  for (GameObject* p = owner_ ? owner_->parent() : nullptr; p; p = p->parent()) s *= p->transform.localScale_;
  return s;
}

void Transform::setPosition(const Vec3& world) {
  if (!owner_ || !owner_->parent()) {
    setLocalPosition(world);
    return;
  }
  // Brings the point into the parent's space: with the parent at (10,0,0) and scale 2, world
  // (14,0,0) becomes local (2,0,0).
  setLocalPosition(Vec3(glm::inverse(owner_->parent()->transform.worldMatrix()) * Vec4(world, 1)));
}

void Transform::setRotation(const Quat& world) {
  if (!owner_ || !owner_->parent()) {
    setLocalRotation(world);
    return;
  }
  setLocalRotation(glm::normalize(glm::inverse(owner_->parent()->transform.rotation()) * world));
}

// Without `world`, d runs along the object's own turned axes and is measured in the parent's
// units; its own scale plays no part.
void Transform::translate(const Vec3& d, bool world) {
  if (world) setPosition(position() + d);
  else setLocalPosition(localPosition_ + localRotation_ * d);
}

// Multiplying from the left turns about the world axes, from the right about the object's own.
// Normalizing stops rounding errors from building up.
void Transform::rotate(const Vec3& eulerDeg, bool world) {
  Quat r = quatFromEuler(eulerDeg);
  if (world) setRotation(glm::normalize(r * rotation()));
  else setLocalRotation(glm::normalize(localRotation_ * r));
}

Vec3 Transform::transformPoint(const Vec3& local) const { return Vec3(worldMatrix() * Vec4(local, 1)); }

Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
  return Vec3(glm::inverse(worldMatrix()) * Vec4(world, 1));
}

void Transform::lookAt(const Vec3& target, const Vec3& up) {
  Vec3 dir = target - position();
  // A target at the object's own position gives no direction, so the rotation stays.
  if (glm::length(dir) < 1e-6f) return;
  dir = glm::normalize(dir);
  // An up vector within about 2.6 degrees of the view line cannot fix the roll. Looking straight
  // up with the default up gives a dot product of 1, so Z is used.
  Vec3 u = std::fabs(glm::dot(dir, glm::normalize(up))) > 0.999f ? Vec3(0, 0, 1) : up;
  // glm::quatLookAt looks down -Z; our forward is +Z.
  setRotation(glm::quatLookAt(-dir, u));
}

// ---- GameObject ----

GameObject::GameObject(std::string n) : name(std::move(n)) { transform.owner_ = this; }

GameObject::~GameObject() = default;

void GameObject::collectSubtree(std::vector<GameObject*>& out) {
  out.push_back(this);
  for (auto* c : children_) c->collectSubtree(out);
}

void GameObject::setActive(bool on) {
  if (active_ == on) return;
  // The old state must be read before the flag changes, and worldChanged() must come before
  // propagateActive(), or the cached state would hide the change.
  bool was = activeInHierarchy();
  active_ = on;
  worldChanged();
  if (live_) propagateActive(was);
}

// Walks the subtree and fires OnEnable/OnDisable where the hierarchy state changed.
void GameObject::propagateActive(bool wasActive) {
  bool now = activeInHierarchy();
  // Under a parent that is off, switching a child changes nothing in the hierarchy, so no
  // callbacks run.
  if (now == wasActive) return;
  // The walk uses a list made beforehand, since callbacks may change the children while it runs.
  std::vector<GameObject*> sub;
  collectSubtree(sub);
  for (GameObject* o : sub) {
    bool oNow = o->activeInHierarchy();
    // Goes by index because Awake or OnEnable may add components and move the vector's storage.
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Behaviour* b = o->components_[i].get();
      if (b->dead_) continue;
      if (oNow) {
        if (!b->awoken_) {
          // The flags are set before each callback, so that a nested switch does not call it a
          // second time.
          b->awoken_ = true;
          b->Awake();
        }
        // Checked after Awake, which may have disabled the component.
        if (b->enabled_ && !b->onEnabled_ && !o->destroyed_) {
          b->onEnabled_ = true;
          Engine::behaviourChanged(b);
          b->OnEnable();
        }
      } else if (b->onEnabled_) {
        b->onEnabled_ = false;
        Engine::behaviourChanged(b);
        b->stopAllSequences();
        b->OnDisable();
      }
    }
  }
}

// Keeping the world pose covers position and rotation; the local scale is left as it is. The
// object becomes the new parent's last child.
void GameObject::setParent(GameObject* p, bool keepWorld) {
  if (p == parent_) return;
  for (GameObject* q = p; q; q = q->parent_)
    if (q == this) return;  // no cycles
  // Pose and active state are read while the old parent is still linked.
  Vec3 wp = keepWorld ? transform.position() : Vec3(0);
  Quat wr = keepWorld ? transform.rotation() : Quat(1, 0, 0, 0);
  bool was = activeInHierarchy();
  if (parent_) {
    auto& v = parent_->children_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  bool wasRoot = !parent_;
  parent_ = p;
  if (p) p->children_.push_back(this);
  // The local pose is the same, but the chain above it is not, so caches must see a new version.
  transform.moved();
  worldChanged();
  if (keepWorld) {
    transform.setPosition(wp);
    transform.setRotation(wr);
  }
  if (live_) {
    // True only when the object becomes a root or stops being one; a move between two parents
    // leaves the roots alone.
    if (wasRoot != !p) WorldOps::rootsChanged();
    propagateActive(was);
  }
}

// Takes the first child with a matching name at each step and does not go back to try a later one
// of the same name. Inactive children are found too.
GameObject* GameObject::findChild(const std::string& pathBelow) const {
  const GameObject* cur = this;
  size_t start = 0;
  while (cur && start <= pathBelow.size()) {
    size_t slash = pathBelow.find('/', start);
    std::string part = pathBelow.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const GameObject* next = nullptr;
    for (auto* c : cur->children_)
      if (c->name == part && !c->destroyed_) {
        next = c;
        break;
      }
    cur = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<GameObject*>(cur);
}

std::string GameObject::path() const {
  std::string p = name;
  for (const GameObject* o = parent_; o; o = o->parent_) p = o->name + "/" + p;
  return p;
}

// Takes ownership. Field defaults are applied before Awake can run, and skipped when the component
// is already marked as having them, so values set earlier survive.
Behaviour* GameObject::addComponent(std::unique_ptr<Behaviour> b) {
  Behaviour* raw = b.get();
  raw->object_ = this;
  if (!raw->desc_) raw->desc_ = ComponentRegistry::get().descOf(*raw);
  if (!raw->defaultsApplied_ && raw->desc_) {
    for (auto& f : raw->desc_->fields) f->applyDefault(*raw);
  }
  raw->defaultsApplied_ = true;
  components_.push_back(std::move(b));
  worldChanged();
  if (live_) {
    Engine::registerBehaviour(raw);
    if (activeInHierarchy()) {
      raw->awoken_ = true;
      raw->Awake();
      // Awake may have disabled or killed the component, or destroyed the object, so this is
      // checked afterwards.
      if (raw->enabled_ && !raw->dead_ && !destroyed_) {
        raw->onEnabled_ = true;
        Engine::behaviourChanged(raw);
        raw->OnEnable();
      }
    }
  }
  return raw;
}

// Matches the registered name exactly, whereas the template version also finds derived types.
Behaviour* GameObject::getComponent(const std::string& typeName) const {
  for (auto& c : components_)
    if (c->desc_ && c->desc_->name == typeName) return c.get();
  return nullptr;
}
