// 3D physics on Bullet: colliders, trigger volumes, collisions, rigid bodies and ray picking.
// Rail-guided bodies (trains) are moved by the rail model (rail.h) and are kinematic in Bullet.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/registry.h"

class Rigidbody;
class RailConsist;
struct ColliderBody;

// Base of every 3D collider. Switching it off (setEnabled(false)) or switching its object off
// takes it out of the world; a trigger reports overlaps instead of colliding.
// A few numbers that describe a collider's shape in world scale, kept without allocating: the
// physics compares them with the last ones every step.
struct ShapeKey {
  std::array<float, 9> v{};
  size_t n = 0;
  ShapeKey() = default;
  ShapeKey(std::initializer_list<float> values) {
    n = std::min(values.size(), v.size());
    std::copy_n(values.begin(), n, v.begin());
  }
  float operator[](size_t i) const { return v[i]; }
  bool empty() const { return n == 0; }
  void clear() { n = 0; }
  bool operator==(const ShapeKey& o) const { return n == o.n && std::equal(v.begin(), v.begin() + long(n), o.v.begin()); }
};

class Collider : public Behaviour {
 public:
  bool isTrigger = false;
  Vec3 center{0};  // offset of the shape in the object's local space

  // The rigid body this collider moves with: the nearest one on its object or above it.
  Rigidbody* attachedRigidbody() const;
  // The rail consist this collider belongs to, if it is part of a train.
  RailConsist* attachedConsist() const;
  const std::string& tag() const;
  bool compareTag(const std::string& t) const;
  // World-space box around the shape.
  void bounds(Vec3& min, Vec3& max) const;

  // Made and destroyed where the body type is known, so that any code can add one.
  Collider();
  void OnEnable() override;
  void OnDisable() override;
  ~Collider() override;

 public:
  // Engine bookkeeping.
  std::unique_ptr<ColliderBody> body_;
  uint64_t serial_ = 0;
  // Shape parameters in world scale, compared each step to notice run-time changes.
  virtual ShapeKey shapeKey() const = 0;
};

// The fields every collider shares, for the describe() of each concrete collider.
template <class C>
void describeCollider(Describe<C>& d) {
  d.field("isTrigger", &Collider::isTrigger).field("center", &Collider::center);
}

class BoxCollider : public Collider {
 public:
  Vec3 size{1, 1, 1};
  ShapeKey shapeKey() const override;
  static void describe(Describe<BoxCollider>& d);
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  ShapeKey shapeKey() const override;
  static void describe(Describe<SphereCollider>& d);
};

// A capsule along the local axis `direction` (0 x, 1 y, 2 z); `height` includes the caps.
class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.f;
  int direction = 1;
  ShapeKey shapeKey() const override;
  static void describe(Describe<CapsuleCollider>& d);
};

// A triangle mesh (or its convex hull when `convex`). The triangles come from code (setMesh) or,
// on a rail piece, from the piece's track bed; `size` gives a box when there are neither.
class MeshCollider : public Collider {
 public:
  bool convex = false;
  Vec3 size{1, 1, 1};
  void setMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices);
  const std::vector<Vec3>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }
  ShapeKey shapeKey() const override;
  static void describe(Describe<MeshCollider>& d);

 private:
  std::vector<Vec3> vertices_;
  std::vector<uint32_t> indices_;
  uint32_t meshVersion_ = 0;
};

struct ContactPoint {
  Vec3 point{0};
  Vec3 normal{0};  // from the other collider towards this one
  float separation = 0;
};

// What a collision callback is told: the other side of the contact.
struct Collision {
  GameObject* gameObject = nullptr;  // the other object (its collider's object)
  Collider* collider = nullptr;      // the other collider
  Rigidbody* rigidbody = nullptr;    // the other rigid body, if any
  Transform* transform = nullptr;
  Vec3 relativeVelocity{0};
  std::vector<ContactPoint> contacts;
  ContactPoint contact(int i) const { return contacts.at(size_t(i)); }
};

enum class ForceMode { Force, Impulse, Acceleration, VelocityChange };

// A rigid body. Free bodies are simulated by Bullet; kinematic ones follow their transform;
// bodies inside a rail consist (the train's own body, its wheels) are moved by the rail model,
// which reads their mass, drag and torques and writes their velocities.
class Rigidbody : public Behaviour {
 public:
  float mass = 1;
  float drag = 0;
  float angularDrag = 0.05f;
  float maxAngularVelocity = 7;  // radians per second
  bool isKinematic = false;
  bool useGravity = true;

  Vec3 velocity() const;
  void setVelocity(const Vec3& v);
  Vec3 angularVelocity() const;
  void setAngularVelocity(const Vec3& w);
  // Forces and torques added between two fixed steps accumulate and act in the next one.
  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  // Kinematic bodies: where to be at the next step.
  void MovePosition(const Vec3& p);
  void MoveRotation(const Quat& q);
  bool isRailGuided() const { return consist_ != nullptr; }
  RailConsist* consist() const { return consist_; }

  Rigidbody();
  void OnEnable() override;
  void OnDisable() override;
  ~Rigidbody() override;
  static void describe(Describe<Rigidbody>& d);

 public:
  // Engine bookkeeping: accumulated world force and torque as force (N, N·m) over the next
  // step, plus instant velocity changes; the rail model and the Bullet world consume them.
  Vec3 accForce_{0}, accTorque_{0};
  Vec3 accImpulse_{0}, accAngularImpulse_{0};
  Vec3 velocity_{0}, angularVelocity_{0};
  RailConsist* consist_ = nullptr;
  struct Dynamic;
  std::unique_ptr<Dynamic> dyn_;
  bool registered_ = false;
};

struct Ray {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};
  Vec3 at(float t) const { return origin + direction * t; }
};

struct RaycastHit {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  Vec3 point{0};
  Vec3 normal{0};
  float distance = 0;
  GameObject* gameObject() const { return collider ? collider->gameObject() : nullptr; }
};

class Physics {
 public:
  static Vec3 gravity;
  // Closest collider along the ray (triggers included unless told otherwise).
  static bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance = std::numeric_limits<float>::infinity(),
                      bool hitTriggers = true);
  static std::vector<RaycastHit> raycastAll(const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity(),
                                            bool hitTriggers = true);
  // Colliders whose shape overlaps a sphere.
  static std::vector<Collider*> overlapSphere(const Vec3& centre, float radius, bool hitTriggers = true);
  // Taps: calls OnTap() on every component of the hit collider's object. True when one was hit.
  static bool tap(const Ray& ray);
};
