// 2D physics on Box2D: box colliders, triggers with enter and exit, kinematic and dynamic bodies
// with impulses, and a point query that returns the topmost collider at a world point.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/registry.h"

class Rigidbody2D;
struct Collider2DFixture;

// Base of the 2D colliders. The shape lies in the object's x-y plane; z orders what is on top
// (a smaller world z is nearer to the viewer, as with a camera looking along +z).
class Collider2D : public Behaviour {
 public:
  bool isTrigger = false;
  Vec2 offset{0, 0};

  Rigidbody2D* attachedRigidbody() const;
  const std::string& tag() const;
  bool compareTag(const std::string& t) const;
  // True when the world point lies inside the shape.
  virtual bool overlapPoint(const Vec2& p) const = 0;

  // Made and destroyed where the fixture type is known, so that any code can add one.
  Collider2D();
  void OnEnable() override;
  void OnDisable() override;
  ~Collider2D() override;

 public:
  // Engine bookkeeping.
  std::unique_ptr<Collider2DFixture> fixture_;
  uint64_t serial_ = 0;
};

template <class C>
void describeCollider2D(Describe<C>& d) {
  d.field("isTrigger", &Collider2D::isTrigger).field("offset", &Collider2D::offset);
}

class BoxCollider2D : public Collider2D {
 public:
  Vec2 size{1, 1};
  bool overlapPoint(const Vec2& p) const override;
  static void describe(Describe<BoxCollider2D>& d);
};

struct ContactPoint2D {
  Vec2 point{0};
  Vec2 normal{0};
};

struct Collision2D {
  GameObject* gameObject = nullptr;     // the other object
  Collider2D* collider = nullptr;       // the other collider
  Collider2D* otherCollider = nullptr;  // this side's collider
  Rigidbody2D* rigidbody = nullptr;     // the other body, if any
  Vec2 relativeVelocity{0};
  std::vector<ContactPoint2D> contacts;
};

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };

// Movement constraints, combinable flags.
enum class RigidbodyConstraints2D : int {
  None = 0,
  FreezePositionX = 1,
  FreezePositionY = 2,
  FreezeRotation = 4,
  FreezePosition = 3,
  FreezeAll = 7
};

enum class ForceMode2D { Force, Impulse };

// A 2D body. Kinematic and static bodies follow their transform; dynamic ones are simulated and
// write their position (x, y; z is kept) and z angle back.
class Rigidbody2D : public Behaviour {
 public:
  RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
  RigidbodyConstraints2D constraints = RigidbodyConstraints2D::None;
  float mass = 1;
  float gravityScale = 1;
  float drag = 0;
  float angularDrag = 0.05f;

  bool isKinematic() const { return bodyType == RigidbodyType2D::Kinematic; }
  void setIsKinematic(bool k) { bodyType = k ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic; }
  Vec2 velocity() const;
  void setVelocity(const Vec2& v);
  float angularVelocity() const;  // degrees per second
  void setAngularVelocity(float degPerSecond);
  // Force mode accumulates over the next step; impulse mode changes the velocity at once.
  void AddForce(const Vec2& force, ForceMode2D mode = ForceMode2D::Force);
  void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

  Rigidbody2D();
  void OnEnable() override;
  void OnDisable() override;
  ~Rigidbody2D() override;
  static void describe(Describe<Rigidbody2D>& d);

 public:
  // Engine bookkeeping.
  struct Body;
  std::unique_ptr<Body> body_;
};

class Physics2D {
 public:
  static Vec2 gravity;
  // The topmost collider at a world point: the nearest in z, then a collider on a body before
  // one without, then the one added last. None when nothing is there.
  static Collider2D* overlapPoint(const Vec2& p);
  // Every collider at the point, topmost first.
  static std::vector<Collider2D*> overlapPointAll(const Vec2& p);
  // Taps: calls OnTap() on every component of the topmost collider's object.
  static bool tap(const Vec2& worldPoint);
};
