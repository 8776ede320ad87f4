// Rail-guided trains: box colliders and trigger volumes, rigid bodies with drag and torque, rail
// pieces that can be switched on and off, and consists whose cars follow the piece that is on.
// Car bodies are kinematic: they move along the track, and contacts are found by overlap.
#pragma once
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/registry.h"

class Rigidbody;

// A box in its object's space. A trigger only reports overlaps; a solid box blocks a consist.
class Collider : public Behaviour {
 public:
  bool isTrigger = false;
  Vec3 center{0};
  Vec3 size{1};
  // The body this collider moves with: its own object's or the nearest parent's rigid body.
  Rigidbody* attachedRigidbody() const;
  void Awake() override;
  void OnDestroy() override;
  static const std::vector<Collider*>& all();
};

class BoxCollider : public Collider {
 public:
  static void describe(Describe<BoxCollider>& d);
};

// What a solid contact reports to both sides.
struct Collision {
  Collider* collider = nullptr;  // the other side's collider
  GameObject* gameObject = nullptr;
  Vec3 relativeVelocity{0};
};

// A rigid body as the game reads and writes it. Wheels spin about their own x axis with rolling
// contact: the consist that carries them sets their spin and centre velocity every step.
class Rigidbody : public Behaviour {
 public:
  float mass = 1;
  float drag = 0;
  float angularDrag = 0.05f;
  float maxAngularVelocity = 7;
  bool isKinematic = false;
  bool useGravity = true;

  Vec3 velocity{0};
  Vec3 angularVelocity{0};
  // Torque about the body's own axes; what is added between two steps acts in the next step.
  void AddRelativeTorque(const Vec3& torque) { pendingTorque_ += torque; }
  Vec3 takeTorque() {
    Vec3 t = pendingTorque_;
    pendingTorque_ = Vec3(0);
    return t;
  }
  static void describe(Describe<Rigidbody>& d);

 private:
  Vec3 pendingTorque_{0};
};

// One guiding piece of track: a polyline in its object's space. A junction is two pieces that
// start at the same point, of which one is switched on (the component's enabled flag).
class RailPiece : public Collider {
 public:
  std::vector<Vec3> points;
  float length();
  // World position and unit direction at arc length s (clamped to the piece).
  Vec3 pointAt(float s, Vec3* dir = nullptr);
  Vec3 startPoint() { return pointAt(0); }
  Vec3 endPoint() { return pointAt(length()); }
  bool isOn() const { return isActiveAndEnabled(); }
  // The piece that is on and continues this one's end (or nullptr: end of the line).
  RailPiece* next();
  static const std::vector<RailPiece*>& all();
  void Awake() override;
  void OnDestroy() override;
  static void describe(Describe<RailPiece>& d);

 private:
  void cache();
  std::vector<Vec3> world_;
  std::vector<float> cumulative_;
  bool cached_ = false;
};

// A train on the rails: the root object is the front car; `cars` follow behind at their offsets
// along the route the front took. Driven wheels' torque moves it; the body drag of the root's
// rigid body and the wheels' drag slow it.
class RailVehicle : public Behaviour {
 public:
  RailPiece* startPiece = nullptr;
  float startDistance = 0;           // arc length of the front on the start piece
  std::vector<GameObject*> cars;     // wagons behind the front car
  std::vector<float> carOffsets;     // distance of each car's centre behind the front car's
  float bogieSpacing = 6;            // distance between a car's two bogies
  float wheelRadius = 0.5f;
  float mass = 100000;
  std::vector<Rigidbody*> wheels;    // the driven wheels
  float speed = 0;                   // along the track, positive forwards
  bool blocked = false;              // pressed against a solid obstacle this step

  void Awake() override;
  // Moves by one physics step; called by the rail system.
  void step(float dt);
  void undoStep();
  float distanceOnRoute() const { return s_; }
  RailPiece* currentPiece() const { return route_.empty() ? nullptr : route_.back(); }
  const std::vector<RailPiece*>& route() const { return route_; }
  // Places the consist at its start (the level's beginning).
  void placeAtStart();
  static const std::vector<RailVehicle*>& all();
  void OnDestroy() override;
  static void describe(Describe<RailVehicle>& d);

 private:
  Vec3 along(float behind, Vec3* dir);
  void place();
  void advance(float ds);
  std::vector<RailPiece*> route_;
  float s_ = 0;
  std::vector<RailPiece*> savedRoute_;
  float savedS_ = 0;
};

void registerRailComponents();
void installRailSystem();
