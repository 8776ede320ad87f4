// The rail model: track pieces that guide, switchable on and off, and consists of cars whose
// bogies follow the route the leading bogie took, driven by wheel torque with rolling contact.
#pragma once
#include <deque>
#include <vector>

#include "platform/registry.h"

class Collider;
class Rigidbody;
class RailCar;
class RailWheel;

// One piece of track, laid from its object's origin along the object's +z: a straight of
// `length`, or with `angle` (degrees, positive to the right) a circular arc of that length.
// `points` (local space), when given, is the centre line instead. The piece guides while its
// object is active, the piece is enabled and its collider on the same object (the guiding
// collider that junctions switch; a trigger beside it does not count) is enabled. Pieces meet
// where their ends meet.
class RailPiece : public Behaviour {
 public:
  float length = 10;
  float angle = 0;
  float gauge = 1.435f;
  std::vector<Vec3> points;

  bool isOn() const;
  // The guiding collider: the first collider on the object that is not a trigger.
  Collider* guide() const;
  float totalLength() const;
  // World-space centre line by distance from the start.
  Vec3 pointAt(float s) const;
  Vec3 tangentAt(float s) const;  // unit, in the direction of increasing s
  const std::vector<Vec3>& worldPoints() const;
  // Distance along the piece of the point of its centre line nearest to p.
  float nearest(const Vec3& p, float* distance = nullptr) const;
  // Rebuilds the world centre line after the piece or its object was moved.
  void rebuild();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  static void describe(Describe<RailPiece>& d);

 public:
  // Engine bookkeeping.
  std::vector<Vec3> world_;
  std::vector<float> cumulative_;
};

// A consist: the cars (RailCar) below this object move along the track as one body. The train's
// own Rigidbody on this object gives the body drag; each RailWheel's Rigidbody takes torque about
// its own x axis and spins with the rolling speed. With `drivenByPosition` the cars are moved by
// game code along their heading and the consist only keeps them on the track.
class RailConsist : public Behaviour {
 public:
  bool drivenByPosition = false;
  float attachDistance = 3;  // how far from a track a consist may be placed and still attach

  // Signed speed along the route, positive in the train's forward direction (m/s).
  float speed() const { return speed_; }
  void setSpeed(float v) { speed_ = v; }
  bool attached() const { return !route_.empty(); }
  bool atBufferStop() const { return buffer_; }
  // World direction of travel at the leading car.
  Vec3 heading() const;
  // Sets the cars onto the track nearest to where they stand now.
  bool place();
  // Pieces under the train from the front, for tests and the debug view.
  std::vector<RailPiece*> piecesUnder() const;
  float totalMass() const;
  float effectiveMass() const;
  const std::vector<RailCar*>& cars() const { return cars_; }
  const std::vector<RailWheel*>& wheels() const { return wheels_; }

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  static void describe(Describe<RailConsist>& d);

 public:
  // Engine bookkeeping: the route is the sequence of pieces the train occupies, in the
  // direction of travel; u is the distance along it.
  struct Span {
    RailPiece* piece;
    bool reversed;
    double u0;
    float len;
  };
  std::deque<Span> route_;
  double head_ = 0;  // u of the leading bogie
  float speed_ = 0;
  bool buffer_ = false;
  bool warned_ = false;
  bool posed_ = false;
  std::vector<RailCar*> cars_;
  std::vector<RailWheel*> wheels_;        // wheels with a rigid body: driven, braked, counted
  std::vector<RailWheel*> visualWheels_;  // wheels that only turn
  std::vector<Rigidbody*> bodies_;
  std::vector<float> bogieOffsets_;  // per car: front and rear bogie, distance behind the head
  std::vector<float> carHeights_;
  Rigidbody* body_ = nullptr;
  Vec3 lastRootPos_{0};

  void placeOp();
  void step(float dt);
  void follow();
  void clearForces();
  void pose();
  void advance(double d);
  bool extend(bool forward);
  void collect();
  void forget(RailPiece* p);
  bool movedByOthers() const;
  Vec3 pointAtU(double u, Vec3* tangent = nullptr) const;
  double routeStart() const;
  double routeEnd() const;
  float trainLength() const;
};

// One car of a consist, between two bogies on its local z axis.
class RailCar : public Behaviour {
 public:
  float frontBogie = 2;
  float rearBogie = -2;
  float load = 0;  // mass carried beyond the car's rigid bodies (a tanker's oil)
  RailConsist* consist() const;
  static void describe(Describe<RailCar>& d);
};

// A wheel of a rail vehicle; its object's Rigidbody is the wheel's body. `inertia` 0 means a
// solid disc, ½·m·r².
class RailWheel : public Behaviour {
 public:
  float radius = 0.5f;
  float inertia = 0;
  float spin() const { return spin_; }    // angle turned, radians
  float omega() const { return omega_; }  // about the own x axis, radians per second
  Rigidbody* body() const;
  float momentOfInertia() const;
  void Awake() override;
  static void describe(Describe<RailWheel>& d);

 public:
  float spin_ = 0;
  float omega_ = 0;
  Quat restRotation_{1, 0, 0, 0};
};
