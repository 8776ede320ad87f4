// A view of the physics for level designers: rail pieces drawn green while on and red while
// off, and trigger volumes outlined, over the normal picture.
#pragma once
#include <unordered_map>
#include <vector>

#include "platform/registry.h"

class PhysicsDebugView : public Behaviour {
 public:
  bool showRails = true;
  bool showTriggers = true;
  Color onColor{0.1f, 0.9f, 0.25f, 1};
  Color offColor{0.95f, 0.15f, 0.1f, 1};
  Color triggerColor{1, 0.85f, 0.1f, 1};
  float lineWidth = 0.12f;

  void LateUpdate() override;
  void OnDisable() override;
  static void describe(Describe<PhysicsDebugView>& d);
  // Shows or hides the view in the running scene; it is made on first use.
  static void show(bool on);

 private:
  struct Marker {
    std::vector<GameObject*> bars;
    bool seen = false;
  };
  GameObject* bar(const Vec3& a, const Vec3& b, const Color& c);
  void place(GameObject* o, const Vec3& a, const Vec3& b);
  void clear();
  std::unordered_map<const void*, Marker> markers_;
};
