// Physics test fixture: scene entries, the probe and the test driver.
#include "physics_fixture.h"

#include <algorithm>
#include <map>

#include "platform/engine.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace {
// The static is built on the first call and keeps each scene's JSON text by name until the process
// ends, so the lookup registered in SetUp can read it in later tests.
std::map<std::string, std::string>& scenes() {
  static std::map<std::string, std::string> m;
  return m;
}
}  // namespace

int ContactProbe::count(const std::string& entry) const { return int(std::count(log.begin(), log.end(), entry)); }

// While braking it returns before touching speedSlider, so the last throttle is held and
// LateUpdate goes on applying its torque.
void TestDriver::FixedUpdate() {
  auto* rb = gameObject()->getComponent<Rigidbody>();
  if (braking) return;
  speedSlider = throttle;
  // Full throttle leaves the body no drag; throttle 0.4 gives 0.6, and rest gives 1.
  rb->drag = 1 - speedSlider;
}

void TestDriver::LateUpdate() {
  auto* consist = gameObject()->getComponent<RailConsist>();
  for (RailWheel* w : consist->wheels()) {
    Rigidbody* rb = w->body();
    rb->AddRelativeTorque(Vec3(speedSlider * torque, 0, 0));
    rb->maxAngularVelocity = 80;
    // Panic counts only together with braking, since the else below resets drag to 0. With both,
    // the two easings run in the same frame: at 60 frames per second and dragspeed 0.15, drag goes
    // from 0 to 0.05 here and then to about 0.057, against 0.0075 for normal braking.
    if (panic) rb->drag = lerpClamped(rb->drag, 10, Time::deltaTime * dragspeed * 2);
    if (braking)
      rb->drag = lerpClamped(rb->drag, 3, Time::deltaTime * dragspeed);
    else
      rb->drag = 0;
  }
}

int TestDriver::shownSpeed() const {
  auto* consist = gameObject()->getComponent<RailConsist>();
  // The cast cuts the speed to whole metres per second before the factor, so 39.9 shows as 195 and
  // anything below 1 shows as 0.
  return int(glm::length(consist->wheels().front()->body()->velocity())) * 5;
}

void PhysicsTest::SetUp() {
  static bool once = false;
  // SetUp runs for every test, but the source must be added just once per process.
  if (!once) {
    once = true;
    World::addSceneSource([](const std::string& name) -> std::optional<std::string> {
      auto it = scenes().find(name);
      if (it == scenes().end()) return std::nullopt;
      return it->second;
    });
  }
  startGame("Consent");
  if (!ComponentRegistry::get().find("ContactProbe")) {
    ComponentRegistry::get().add<ContactProbe>("ContactProbe");
    ComponentRegistry::get().add<TestDriver>("TestDriver");
  }
}

void PhysicsTest::loadObjects(const json& objects) {
  static int n = 0;
  std::string name = "PhysicsTestScene" + std::to_string(++n);
  scenes()[name] = json{{"scene", name}, {"objects", objects}}.dump();
  // A failed assertion leaves only this function; the calling test runs on.
  ASSERT_EQ(World::loadSceneNow(name), "");
  Engine::flushStarts();
}

json straight(const std::string& name, Vec3 at, float length, float yaw, bool on) {
  return curve(name, at, length, 0, yaw, on);
}

json curve(const std::string& name, Vec3 at, float length, float angle, float yaw, bool on) {
  return {
      {"name", name},
      {"position", {at.x, at.y, at.z}},
      {"rotation", {0, yaw, 0}},
      {"components",
       {{{"type", "RailPiece"}, {"length", length}, {"angle", angle}}, {{"type", "MeshCollider"}, {"enabled", on}}}}};
}

json box(const std::string& name, Vec3 at, Vec3 size, bool trigger, const std::string& tag, const std::string& body) {
  json comps = {{{"type", "BoxCollider"}, {"isTrigger", trigger}, {"size", {size.x, size.y, size.z}}},
                {{"type", "ContactProbe"}}};
  // Any other body value, such as the default empty string, adds no Rigidbody.
  if (body == "kinematic") comps.push_back({{"type", "Rigidbody"}, {"isKinematic", true}});
  if (body == "dynamic") comps.push_back({{"type", "Rigidbody"}, {"mass", 10}});
  return {{"name", name}, {"tag", tag}, {"position", {at.x, at.y, at.z}}, {"components", comps}};
}

json train(const std::string& name, Vec3 at, float yaw) {
  return {{"name", name},
          {"prefab", "RailTestTrain"},
          {"position", {at.x, at.y, at.z}},
          {"rotation", {0, yaw, 0}},
          {"components", {{{"type", "TestDriver"}}, {{"type", "ContactProbe"}}}}};
}
