// Scene objects: a name, a tag, an active flag, a transform in a hierarchy, and components.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/math.h"

class Behaviour;
class GameObject;
class Scene;

class Transform {
 public:
  Transform() = default;
  Transform(const Transform&) = delete;  // a part of its object, never copied
  Transform& operator=(const Transform&) = delete;

  // The pose relative to the parent. Every change goes through the setters, so that the version
  // below follows it.
  const Vec3& localPosition() const { return localPosition_; }
  const Quat& localRotation() const { return localRotation_; }
  const Vec3& localScale() const { return localScale_; }
  void setLocalPosition(const Vec3& p);
  void setLocalRotation(const Quat& q);
  void setLocalScale(const Vec3& s);
  void setLocalPose(const Vec3& p, const Quat& q);
  // Moves on whenever the world matrix may have changed: this transform's own pose, the pose of
  // one above it, or its chain of parents. Versions are never given twice, even across objects,
  // so that a cache keyed by address also tells a new object at a freed address from the old
  // one. A caller that keeps something worked out from the world matrix compares this once
  // instead of the poses of the whole chain.
  uint64_t version() const { return version_; }

  Mat4 localMatrix() const;
  Mat4 worldMatrix() const;
  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  void setPosition(const Vec3& world);
  void setRotation(const Quat& world);
  Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
  void setEulerAngles(const Vec3& deg) { setRotation(quatFromEuler(deg)); }
  Vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
  void setLocalEulerAngles(const Vec3& deg) { setLocalRotation(quatFromEuler(deg)); }
  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
  void translate(const Vec3& d, bool world = false);
  void rotate(const Vec3& eulerDeg, bool world = false);
  Vec3 transformPoint(const Vec3& local) const;
  Vec3 inverseTransformPoint(const Vec3& world) const;
  void lookAt(const Vec3& target, const Vec3& up = Vec3(0, 1, 0));

  GameObject* gameObject() const { return owner_; }
  Transform* parent() const;

 private:
  friend class GameObject;
  // Gives this transform and every one below it a new version.
  void moved();
  GameObject* owner_ = nullptr;
  Vec3 localPosition_{0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1};
  uint64_t version_ = ++lastVersion_;
  static inline uint64_t lastVersion_ = 0;
};

class GameObject {
 public:
  explicit GameObject(std::string name = "GameObject");
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string name;
  std::string tag = "Untagged";
  Transform transform;

  bool activeSelf() const { return active_; }
  // Kept with the hierarchy: worked out again only after something was switched or moved.
  bool activeInHierarchy() const {
    if (activeEpoch_ != worldEpoch_) {
      activeCached_ = active_ && (!parent_ || parent_->activeInHierarchy());
      activeEpoch_ = worldEpoch_;
    }
    return activeCached_;
  }
  // Switching an object on or off runs OnEnable/OnDisable on the components whose
  // active-in-hierarchy state changes (and Awake on first activation).
  void setActive(bool on);

  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  // Re-parents keeping the local transform (as scene files describe it); keepWorld keeps the pose.
  void setParent(GameObject* p, bool keepWorld = false);
  GameObject* findChild(const std::string& pathBelow) const;  // "A/B" below this object
  std::string path() const;                                    // from the scene root, "A/B/C"
  Scene* scene() const { return scene_; }
  bool isTemplate() const { return template_; }
  bool destroyed() const { return destroyed_ || dying_; }
  bool persistent() const { return persistent_; }

  // Components.
  template <class T, class... A>
  T* addComponent(A&&... a);
  Behaviour* addComponent(std::unique_ptr<Behaviour> b);
  template <class T>
  T* getComponent() const;
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* getComponentInParent() const;
  Behaviour* getComponent(const std::string& typeName) const;
  const std::vector<std::unique_ptr<Behaviour>>& components() const { return components_; }

  bool compareTag(const std::string& t) const { return tag == t; }

 public:
  // Engine bookkeeping: read and written by the engine layer only, never by game code.
  void propagateActive(bool wasActive);
  void collectSubtree(std::vector<GameObject*>& out);

  bool active_ = true;
  bool template_ = false;
  bool destroyed_ = false;
  bool persistent_ = false;
  bool live_ = false;   // installed in the world: components registered and called
  bool dying_ = false;  // destroy requested; gone at the end of the frame
  const uint64_t seq_ = nextSeq_++;  // creation order
  GameObject* parent_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Behaviour>> components_;

  // Bumped whenever objects or components come, go, switch on or off or move in the hierarchy:
  // lookups kept by the engine (active in hierarchy, objects of a type) are valid for one epoch.
  static void worldChanged() { ++worldEpoch_; }
  static uint64_t worldEpoch() { return worldEpoch_; }

 private:
  static inline uint64_t worldEpoch_ = 1;
  static inline uint64_t nextSeq_ = 0;
  mutable uint64_t activeEpoch_ = 0;
  mutable bool activeCached_ = false;
};

#include "platform/behaviour.h"

template <class T, class... A>
T* GameObject::addComponent(A&&... a) {
  static_assert(std::is_base_of_v<Behaviour, T>);
  auto p = std::make_unique<T>(std::forward<A>(a)...);
  T* raw = p.get();
  addComponent(std::unique_ptr<Behaviour>(std::move(p)));
  return raw;
}

template <class T>
T* GameObject::getComponent() const {
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (auto* t = getComponent<T>()) return t;
  for (auto* ch : children_)
    if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy()) return out;
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  for (auto* ch : children_) {
    auto sub = ch->getComponentsInChildren<T>(includeInactive);
    out.insert(out.end(), sub.begin(), sub.end());
  }
  return out;
}

template <class T>
T* GameObject::getComponentInParent() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (auto* t = o->getComponent<T>()) return t;
  return nullptr;
}
