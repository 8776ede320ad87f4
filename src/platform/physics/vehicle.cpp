// The vehicle kit on Bullet: wheels are rays from the chassis that meet only static ground, so a
// truck rolls on roads and terrain while its chassis still collides with everything else.
#include "platform/physics/vehicle.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofConstraint.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <cmath>

#include "platform/audio.h"
#include "platform/object.h"
#include "platform/time.h"

namespace {
// Drives trucks and trailers through Bullet. Before each physics step a vehicle makes sure its
// raycast vehicle belongs to the current rigid body, then turns throttle, gear, brake and steer
// into forces per wheel; after the step it copies the wheel poses to the visible objects. A hitch
// joins two bodies with a limited joint and hands the tractor's brake to the trailer. Both compare
// body serials and rebuild their Bullet objects when a body has been replaced.
btVector3 bt(const Vec3& v) { return {v.x, v.y, v.z}; }
Vec3 gv(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
constexpr float kDeg = 3.14159265f / 180.f;

// Wheel rays see static ground only: not the vehicle itself, its trailer, triggers or traffic.
class GroundRaycaster : public btVehicleRaycaster {
 public:
  explicit GroundRaycaster(btDynamicsWorld* w) : world_(w) {}
  // Returning null tells Bullet that the wheel hangs free; any other result counts as ground
  // contact.
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    // Bullet checks the filter both ways, so static bodies must also accept the query group for a
    // ray to find them.
    cb.m_collisionFilterGroup = kGroupQuery;
    cb.m_collisionFilterMask = kGroupStatic;
    world_->rayTest(from, to, cb);
    if (!cb.hasHit()) return nullptr;
    result.m_hitPointInWorld = cb.m_hitPointWorld;
    result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
    result.m_distFraction = cb.m_closestHitFraction;
    return const_cast<btCollisionObject*>(cb.m_collisionObject);
  }

 private:
  btDynamicsWorld* world_;
};
}  // namespace

// ---- Vehicle ----

Vehicle::Vehicle() = default;
Vehicle::~Vehicle() {
  if (auto* w = World3D::current()) w->remove(this);
}

void Vehicle::OnEnable() {
  if (auto* w = World3D::current()) w->add(this);
}

void Vehicle::OnDisable() {
  if (auto* w = World3D::current()) w->remove(this);
}

void Vehicle::detach(btDiscreteDynamicsWorld& world) {
  if (vehicle_) world.removeAction(vehicle_.get());
  // The vehicle goes before the raycaster because it holds a plain pointer to it, and it has left
  // the world's action list by then.
  vehicle_.reset();
  raycaster_.reset();
  serial_ = 0;
}

void Vehicle::build(btDiscreteDynamicsWorld& world, btRigidBody* body) {
  btRaycastVehicle::btVehicleTuning tuning;
  tuning.m_suspensionStiffness = suspensionStiffness;
  tuning.m_suspensionCompression = suspensionCompression;
  tuning.m_suspensionDamping = suspensionDamping;
  // Bullet takes this travel in centimetres.
  tuning.m_maxSuspensionTravelCm = maxSuspensionTravel * 100;
  tuning.m_frictionSlip = frictionSlip;
  // Bullet caps the spring force on each wheel; its modest default would let a heavy truck sink
  // onto its chassis.
  tuning.m_maxSuspensionForce = 1e7f;
  raycaster_ = std::make_unique<GroundRaycaster>(&world);
  vehicle_ = std::make_unique<btRaycastVehicle>(tuning, body, raycaster_.get());
  // Right is x, up is y and forward is z, matching the axes used by the transforms.
  vehicle_->setCoordinateSystem(0, 1, 2);
  // Bullet puts resting bodies to sleep, and a sleeping chassis would not answer the throttle.
  body->setActivationState(DISABLE_DEACTIVATION);
  for (size_t i = 0; i < wheels.size(); ++i) {
    // Steered wheels come first in the list: the first steeredWheels entries steer, the rest may
    // be driven.
    btWheelInfo& w = vehicle_->addWheel(bt(wheels[i]), btVector3(0, -1, 0), btVector3(-1, 0, 0), suspensionRestLength,
                                        wheelRadius, tuning, int(i) < steeredWheels);
    w.m_rollInfluence = rollInfluence;
    // Carries the wheel angles over a rebuild, so visible wheels do not jump back to zero.
    if (i < spin_.size()) w.m_rotation = spin_[i];
  }
  spin_.assign(wheels.size(), 0.f);
  world.addAction(vehicle_.get());
}

float Vehicle::speed() const {
  Rigidbody* rb = gameObject()->getComponent<Rigidbody>();
  if (!rb) return 0;
  // Signed: negative when rolling backwards, and sliding sideways adds nothing.
  return glm::dot(rb->velocity(), transform().forward());
}

int Vehicle::wheelsOnGround() const {
  if (!vehicle_) return 0;
  int n = 0;
  for (int i = 0; i < vehicle_->getNumWheels(); ++i) n += vehicle_->getWheelInfo(i).m_raycastInfo.m_isInContact ? 1 : 0;
  return n;
}

// Interpolates the force share between curve points, which must be sorted by rising speed. With
// points (0, 1) and (20, 0.5), a speed of 10 gives 0.75 of maxEngineForce. Outside the curve the
// end values hold, and an empty curve means full force at any speed.
float Vehicle::engineForceAt(float v) const {
  if (torqueCurve.empty()) return maxEngineForce;
  if (v <= torqueCurve.front().x) return maxEngineForce * torqueCurve.front().y;
  for (size_t i = 1; i < torqueCurve.size(); ++i) {
    const Vec2& a = torqueCurve[i - 1];
    const Vec2& b = torqueCurve[i];
    // The floor on the width keeps two points at the same speed from dividing by zero.
    if (v <= b.x) return maxEngineForce * (a.y + (b.y - a.y) * (v - a.x) / std::max(1e-4f, b.x - a.x));
  }
  return maxEngineForce * torqueCurve.back().y;
}

void Vehicle::beforeStep(btDiscreteDynamicsWorld& world, float dt) {
  uint64_t serial = 0;
  btRigidBody* body = World3D::bulletBody(gameObject()->getComponent<Rigidbody>(), &serial);
  // With no body to drive, the Bullet vehicle is dropped too, since it refers to the chassis it
  // was built on.
  if (!body) {
    if (vehicle_) detach(world);
    return;
  }
  // A different serial means the chassis body was replaced, and the old vehicle still points at
  // the former one.
  if (!vehicle_ || serial != serial_) {
    if (vehicle_) detach(world);
    build(world, body);
    serial_ = serial;
  }
  float v = speed();
  float t = engineOn ? std::clamp(throttle, 0.f, 1.f) : 0.f;
  float force = 0;
  // Gear 1 is reverse: it ignores the torque curve and stops pushing once maxReverseSpeed is
  // reached.
  if (gear == 1)
    force = v > -maxReverseSpeed ? -t * maxEngineForce * reverseShare : 0.f;
  else
    force = t * engineForceAt(std::max(0.f, v));
  int n = vehicle_->getNumWheels();
  int drivenCount = driven ? std::max(0, n - steeredWheels) : 0;
  float b = std::clamp(brake, 0.f, 1.f) * maxBrakeForce;
  // Off the throttle, rolling resistance acts as a light brake; with the engine off at least half
  // the full brake holds the vehicle. The strongest demand wins and they do not add up.
  if (t <= 0.01f) b = std::max(b, rollingResistance);
  if (!engineOn) b = std::max(b, 0.5f * maxBrakeForce);
  // Steering eases with speed; the wheels turn towards the wanted angle at a limited rate.
  float limit = maxSteerAngle / (1 + std::fabs(v) / std::max(0.1f, steerEaseSpeed));
  float want = std::clamp(steer, -1.f, 1.f) * limit;
  float stepAngle = steerRate * dt;
  // angle_ is in degrees and moves by at most steerRate * dt per step, so a jump in the input is
  // spread over several steps.
  angle_ += std::clamp(want - angle_, -stepAngle, stepAngle);
  for (int i = 0; i < n; ++i) {
    bool steered = i < steeredWheels;
    vehicle_->setSteeringValue(steered ? angle_ * kDeg : 0.f, i);
    // Six wheels with two steered share a force of 8000 as 2000 on each of the four others.
    vehicle_->applyEngineForce(!steered && drivenCount > 0 ? force / float(drivenCount) : 0.f, i);
    // Bullet takes the engine value as a force but the brake as the largest impulse per step,
    // hence the dt here only.
    vehicle_->setBrake(n > 0 ? b * dt / float(n) : 0.f, i);
  }
}

void Vehicle::afterStep() {
  if (!vehicle_) return;
  // The wheels' poses as the last update found them (updating them again would clear the
  // ground contacts it found).
  for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
    // Saved each step so that build() can restore the angles after the chassis body is replaced.
    if (size_t(i) < spin_.size()) spin_[size_t(i)] = vehicle_->getWheelInfo(i).m_rotation;
    if (size_t(i) >= wheelObjects.size() || !wheelObjects[size_t(i)]) continue;
    const btTransform& t = vehicle_->getWheelInfo(i).m_worldTransform;
    btQuaternion q = t.getRotation();
    Transform& wt = wheelObjects[size_t(i)]->transform;
    wt.setPosition(gv(t.getOrigin()));
    // Quat takes w first, whereas Bullet's own constructor takes it last.
    wt.setRotation(Quat(q.w(), q.x(), q.y(), q.z()));
  }
}

void Vehicle::describe(Describe<Vehicle>& d) {
  d.field("wheels", &Vehicle::wheels)
      .field("steeredWheels", &Vehicle::steeredWheels)
      .field("driven", &Vehicle::driven)
      .field("wheelObjects", &Vehicle::wheelObjects)
      .field("wheelRadius", &Vehicle::wheelRadius)
      .field("suspensionRestLength", &Vehicle::suspensionRestLength)
      .field("suspensionStiffness", &Vehicle::suspensionStiffness)
      .field("suspensionCompression", &Vehicle::suspensionCompression)
      .field("suspensionDamping", &Vehicle::suspensionDamping)
      .field("maxSuspensionTravel", &Vehicle::maxSuspensionTravel)
      .field("frictionSlip", &Vehicle::frictionSlip)
      .field("rollInfluence", &Vehicle::rollInfluence)
      .field("maxEngineForce", &Vehicle::maxEngineForce)
      .field("torqueCurve", &Vehicle::torqueCurve)
      .field("reverseShare", &Vehicle::reverseShare)
      .field("maxReverseSpeed", &Vehicle::maxReverseSpeed)
      .field("maxBrakeForce", &Vehicle::maxBrakeForce)
      .field("rollingResistance", &Vehicle::rollingResistance)
      .field("maxSteerAngle", &Vehicle::maxSteerAngle)
      .field("steerEaseSpeed", &Vehicle::steerEaseSpeed)
      .field("steerRate", &Vehicle::steerRate)
      .field("throttle", &Vehicle::throttle)
      .field("brake", &Vehicle::brake)
      .field("steer", &Vehicle::steer)
      .field("gear", &Vehicle::gear)
      .field("engineOn", &Vehicle::engineOn)
      .field("engineSound", &Vehicle::engineSound)
      .field("enginePitchIdle", &Vehicle::enginePitchIdle)
      .field("enginePitchTop", &Vehicle::enginePitchTop)
      .field("topSoundSpeed", &Vehicle::topSoundSpeed);
}

void Vehicle::Update() {
  if (!engineSound) return;
  // Instruction and rating screens slow the game nearly to a stop rather than to 0.
  if (!engineOn || Time::timeScale < 0.01f) {
    if (engineSound->isPlaying()) engineSound->stop();
    return;
  }
  float pace = std::min(1.f, std::fabs(speed()) / std::max(0.1f, topSoundSpeed));
  float push = std::clamp(throttle, 0.f, 1.f);
  // Speed sets most of the pitch and throttle the rest: at half of topSoundSpeed with full
  // throttle the pitch lies 0.8 * 0.5 + 0.2 = 0.6 of the way from idle to top.
  engineSound->pitch = enginePitchIdle + (enginePitchTop - enginePitchIdle) * (0.8f * pace + 0.2f * push);
  if (!engineSound->isPlaying()) engineSound->play();
}

// ---- VehicleHitch ----

VehicleHitch::VehicleHitch() = default;
VehicleHitch::~VehicleHitch() {
  if (auto* w = World3D::current()) w->remove(this);
}

void VehicleHitch::OnEnable() {
  if (auto* w = World3D::current()) w->add(this);
}

void VehicleHitch::OnDisable() {
  if (auto* w = World3D::current()) w->remove(this);
}

void VehicleHitch::detach(btDiscreteDynamicsWorld& world) {
  // The world must let go of the joint before it is destroyed.
  if (joint_) world.removeConstraint(joint_.get());
  joint_.reset();
  serialA_ = serialB_ = 0;
}

// Signed angle in degrees between the two headings, seen in the ground plane. A tractor facing +z
// with a trailer facing +x gives -90; without a tractor it is 0.
float VehicleHitch::swingAngle() const {
  if (!tractor) return 0;
  Vec3 a = tractor->transform().forward();
  Vec3 b = transform().forward();
  float ang = std::atan2(a.x * b.z - a.z * b.x, a.x * b.x + a.z * b.z);
  return ang / kDeg;
}

void VehicleHitch::beforeStep(btDiscreteDynamicsWorld& world, float) {
  uint64_t sa = 0, sb = 0;
  btRigidBody* a = tractor && tractor->isActiveAndEnabled() ? World3D::bulletBody(tractor, &sa) : nullptr;
  btRigidBody* b = World3D::bulletBody(gameObject()->getComponent<Rigidbody>(), &sb);
  // The joint needs both bodies, so it goes as soon as either is missing or the tractor is
  // inactive.
  if (!a || !b) {
    if (joint_) detach(world);
    return;
  }
  if (!joint_ || sa != serialA_ || sb != serialB_) {
    if (joint_) detach(world);
    // The joint's frames keep the two bodies' present relative heading as the straight line.
    btTransform inA, inB;
    inA.setIdentity();
    inB.setIdentity();
    inA.setOrigin(bt(tractorPivot));
    inB.setOrigin(bt(pivot));
    btQuaternion qa = a->getWorldTransform().getRotation();
    btQuaternion qb = b->getWorldTransform().getRotation();
    // Turned into world space this frame equals the tractor's, since qb * (qb⁻¹ * qa) = qa, so
    // every joint angle starts at zero.
    inB.setRotation(qb.inverse() * qa);
    joint_ = std::make_unique<btGeneric6DofConstraint>(*a, *b, inA, inB, true);
    // Equal limits lock all three translations and hold the two pivots together.
    joint_->setLinearLowerLimit(btVector3(0, 0, 0));
    joint_->setLinearUpperLimit(btVector3(0, 0, 0));
    // The limits follow the tractor's axes: x is pitch, y is swing and z is roll.
    joint_->setAngularLowerLimit(btVector3(-maxPitch * kDeg, -maxSwing * kDeg, -maxRoll * kDeg));
    joint_->setAngularUpperLimit(btVector3(maxPitch * kDeg, maxSwing * kDeg, maxRoll * kDeg));
    // The true flag stops the two linked bodies from colliding with each other, as they may
    // overlap at the hitch.
    world.addConstraint(joint_.get(), true);
    b->setActivationState(DISABLE_DEACTIVATION);
    serialA_ = sa;
    serialB_ = sb;
  }
  Vehicle* mine = gameObject()->getComponent<Vehicle>();
  Vehicle* pulling = tractor->gameObject()->getComponent<Vehicle>();
  // Overwrites the trailer's brake on each step, so a value set elsewhere does not last while
  // hitched; a tractor with its engine off brakes the trailer fully.
  if (mine && pulling) mine->brake = pulling->engineOn ? pulling->brake : 1.f;
}

void VehicleHitch::describe(Describe<VehicleHitch>& d) {
  d.field("tractor", &VehicleHitch::tractor)
      .field("pivot", &VehicleHitch::pivot)
      .field("tractorPivot", &VehicleHitch::tractorPivot)
      .field("maxSwing", &VehicleHitch::maxSwing)
      .field("maxPitch", &VehicleHitch::maxPitch)
      .field("maxRoll", &VehicleHitch::maxRoll);
}
