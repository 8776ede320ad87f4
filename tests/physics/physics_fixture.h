// Physics tests: the whole game headless, with small scenes built in the test and a probe that
// records what the physics reports to an object.
#pragma once
#include <string>
#include <vector>

#include "platform/physics/physics2d.h"
#include "platform/physics/physics3d.h"
#include "platform/physics/rail.h"
#include "support/game_fixture.h"

// Records the contact callbacks and taps its object receives, as "enter Other", "exit Other"...
class ContactProbe : public Behaviour {
 public:
  std::vector<std::string> log;
  int stays = 0;
  void OnTriggerEnter(Collider* o) override { log.push_back("enter " + o->gameObject()->name); }
  void OnTriggerStay(Collider*) override { ++stays; }
  void OnTriggerExit(Collider* o) override { log.push_back("exit " + o->gameObject()->name); }
  void OnCollisionEnter(const Collision& c) override { log.push_back("collide " + c.gameObject->name); }
  void OnTriggerEnter2D(Collider2D* o) override { log.push_back("enter2d " + o->gameObject()->name); }
  void OnTriggerExit2D(Collider2D* o) override { log.push_back("exit2d " + o->gameObject()->name); }
  void OnCollisionEnter2D(const Collision2D& c) override { log.push_back("collide2d " + c.gameObject->name); }
  void OnTap() override { log.push_back("tap"); }
  int count(const std::string& entry) const;
  static void describe(Describe<ContactProbe>&) {}
};

// Drives a train as the driving level does: body drag 1 − throttle every step, throttle torque
// on every wheel once per rendered frame, and the wheels' brake drag eased towards 3 (or towards
// 10 first after an overspeed) while braking.
class TestDriver : public Behaviour {
 public:
  float throttle = 0;
  bool braking = false;
  bool panic = false;
  float torque = 20000;
  float dragspeed = 0.15f;
  float speedSlider = 0;
  void FixedUpdate() override;
  void LateUpdate() override;
  int shownSpeed() const;
  static void describe(Describe<TestDriver>&) {}
};

class PhysicsTest : public GameTest {
 protected:
  void SetUp() override;
  // Loads a scene made of these object entries.
  void loadObjects(const json& objects);
  void loadObjects(std::initializer_list<json> objects) { loadObjects(json(std::vector<json>(objects))); }
  void frames(int n) { console_.stepFrames(n); }
  void seconds(double s) { console_.stepSeconds(s); }
  GameObject* obj(const std::string& path) { return World::resolvePath(path); }
  template <class T>
  T* comp(const std::string& path) {
    GameObject* o = obj(path);
    return o ? o->getComponent<T>() : nullptr;
  }
};

// Scene entries.
json straight(const std::string& name, Vec3 at, float length, float yaw = 0, bool on = true);
json curve(const std::string& name, Vec3 at, float length, float angle, float yaw = 0, bool on = true);
json box(const std::string& name, Vec3 at, Vec3 size, bool trigger, const std::string& tag = "Untagged",
         const std::string& body = "");
json train(const std::string& name, Vec3 at, float yaw = 0);
