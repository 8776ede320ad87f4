// The vehicle kit: a wheeled vehicle on Bullet's raycast vehicle (suspension, tyre friction, an
// engine with a torque curve, brakes, steering that eases with speed, a drive/reverse gearbox),
// and a hitch that carries a trailer on a joint that lets it swing and jack-knife.
#pragma once
#include <memory>
#include <vector>

#include "platform/physics/physics3d.h"
#include "platform/physics/world3d.h"

class AudioSource;
class btRaycastVehicle;
class btVehicleRaycaster;
class btGeneric6DofConstraint;

// On an object with a free Rigidbody. The wheels stand at `wheels` (chassis space, where the
// suspension is fixed); the first `steeredWheels` steer and, when `driven`, the others take the
// engine. A trailer is a Vehicle that is not driven and steers no wheel.
class Vehicle : public Behaviour, public PhysicsAction {
 public:
  std::vector<Vec3> wheels;
  int steeredWheels = 2;
  bool driven = true;
  std::vector<GameObject*> wheelObjects;  // drawn wheels, in the order of `wheels`
  float wheelRadius = 0.5f;
  float suspensionRestLength = 0.4f;
  float suspensionStiffness = 30;    // per unit of chassis mass
  float suspensionCompression = 4.4f;
  float suspensionDamping = 2.3f;
  float maxSuspensionTravel = 0.3f;  // metres
  float frictionSlip = 1.6f;
  float rollInfluence = 0.05f;
  float maxEngineForce = 24000;      // newtons at the driven wheels, full throttle
  // The share of the engine force at a forward speed (m/s): pairs of speed and share, rising speed.
  std::vector<Vec2> torqueCurve{{0, 1}, {8, 0.95f}, {16, 0.7f}, {24, 0.35f}, {30, 0}};
  float reverseShare = 0.45f;         // of the engine force in reverse
  float maxReverseSpeed = 5;          // m/s
  float maxBrakeForce = 60000;        // newtons over all wheels
  float rollingResistance = 600;      // newtons: what slows a coasting vehicle
  float maxSteerAngle = 32;           // degrees at a standstill
  float steerEaseSpeed = 14;          // m/s at which the steering has eased to half
  float steerRate = 90;               // degrees a second the wheels turn towards the wheel's angle

  // Inputs: set every frame by the controls (or a bot).
  float throttle = 0;  // 0..1
  float brake = 0;     // 0..1
  float steer = 0;     // -1 full left .. 1 full right
  int gear = 0;        // 0 drive, 1 reverse
  bool engineOn = true;

  // A looping engine sound: it runs while the engine is on and the game runs (not while the game
  // is held still or slowed to a near stop behind a screen), its pitch rising with the speed and
  // the throttle.
  AudioSource* engineSound = nullptr;
  float enginePitchIdle = 0.8f;
  float enginePitchTop = 2.0f;  // at `topSoundSpeed` and full throttle
  float topSoundSpeed = 25;     // m/s

  // Forward speed in m/s (negative when rolling backwards) and the wheels' present angle.
  float speed() const;
  float steerAngle() const { return angle_; }
  int wheelsOnGround() const;
  // The engine force the torque curve gives at a forward speed, before the throttle.
  float engineForceAt(float forwardSpeed) const;

  Vehicle();
  ~Vehicle() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void beforeStep(btDiscreteDynamicsWorld& world, float dt) override;
  void afterStep() override;
  void detach(btDiscreteDynamicsWorld& world) override;
  static void describe(Describe<Vehicle>& d);

 private:
  void build(btDiscreteDynamicsWorld& world, btRigidBody* body);
  std::unique_ptr<btVehicleRaycaster> raycaster_;
  std::unique_ptr<btRaycastVehicle> vehicle_;
  uint64_t serial_ = 0;
  float angle_ = 0;  // degrees, positive to the right
  std::vector<float> spin_;
};

// On a trailer's object (with its own Rigidbody and a non-driven Vehicle): joins it to the
// tractor's body at the fifth wheel. The trailer swings freely about the vertical up to
// `maxSwing` either way (a jack-knife stops there), and pitches and rolls a little. The
// tractor's brake input reaches the trailer's wheels.
class VehicleHitch : public Behaviour, public PhysicsAction {
 public:
  Rigidbody* tractor = nullptr;
  Vec3 pivot{0, 1, 5};         // the kingpin, in the trailer's space
  Vec3 tractorPivot{0, 1, -1};  // the fifth wheel, in the tractor's space
  float maxSwing = 80;          // degrees
  float maxPitch = 12;
  float maxRoll = 6;

  // The angle between tractor and trailer, in degrees: positive while the tractor points to the
  // right of the trailer (in a right turn, before the trailer has come round).
  float swingAngle() const;

  VehicleHitch();
  ~VehicleHitch() override;
  void OnEnable() override;
  void OnDisable() override;
  void beforeStep(btDiscreteDynamicsWorld& world, float dt) override;
  void detach(btDiscreteDynamicsWorld& world) override;
  static void describe(Describe<VehicleHitch>& d);

 private:
  std::unique_ptr<btGeneric6DofConstraint> joint_;
  uint64_t serialA_ = 0, serialB_ = 0;
};
