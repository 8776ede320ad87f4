// The Box2D world behind the 2D components: bodies, fixtures, trigger overlaps tracked by shape
// tests (Box2D itself reports no contacts between kinematic and static bodies). Engine-internal.
#pragma once
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "platform/engine.h"
#include "platform/physics/libs.h"
#include "platform/physics/physics2d.h"

struct Collider2DFixture {
  b2Body* ownBody = nullptr;  // a static body of its own when no rigid body carries the collider
  b2Fixture* fixture = nullptr;
  Rigidbody2D* rb = nullptr;
  std::vector<float> key;
  bool registered = false;
  bool dirty = true;  // moved or rebuilt since the last overlap test
};

struct Rigidbody2D::Body {
  b2Body* body = nullptr;
  Vec2 accForce{0};
  float accTorque = 0;
  Vec2 pendingImpulse{0};
  float pendingAngular = 0;
  bool registered = false;
  bool moved = true;
};

class World2D : public System, b2ContactListener {
 public:
  World2D();
  ~World2D() override;
  const char* name() const override { return "physics2d"; }
  void fixedStep(float dt) override;
  void routeInput() override;
  void sceneUnloading() override { unloading_ = true; }
  void sceneLoaded() override { unloading_ = false; }
  static World2D* current();

  void add(Collider2D* c);
  void remove(Collider2D* c);
  void add(Rigidbody2D* rb);
  void remove(Rigidbody2D* rb);

  // Brings bodies and fixtures to where their transforms are, without stepping.
  void sync();
  std::vector<Collider2D*> pointQuery(const Vec2& p);
  b2World& world() { return *world_; }

 private:
  using Pair = std::pair<Collider2D*, Collider2D*>;
  struct Event {
    Collider2D* a;
    Collider2D* b;
    uint64_t sa, sb;
    int kind;  // 0 trigger enter, 1 trigger exit, 2 collision enter
    Vec2 point;
    Vec2 normal;
  };
  void BeginContact(b2Contact* contact) override;
  void refreshAttachments();
  void buildFixture(Collider2D* c);
  void destroyFixture(Collider2D* c);
  void detectTriggers();
  void dispatch(const Event& e);

  std::unique_ptr<b2World> world_;
  std::vector<Collider2D*> colliders_;
  std::vector<Rigidbody2D*> bodies_;
  std::set<Pair> overlaps_;
  std::vector<Event> pending_;
  bool attachDirty_ = true;
  bool moved_ = true;
  bool unloading_ = false;
  uint64_t nextSerial_ = 1;
};
