// A tappable switch: which of its two branches is open. Taps are ignored while a train is on a
// switch.
#pragma once
#include "platform/registry.h"

class MeshCollider;
class MeshRenderer;

class SwithchManager : public Behaviour {
 public:
  MeshCollider* track1 = nullptr;
  MeshCollider* track2 = nullptr;
  MeshRenderer* track1_render = nullptr;
  MeshRenderer* track2_render = nullptr;
  bool isSwitch = true;  // true: branch 1 open
  GameObject* Help = nullptr;

  void Start() override;
  void OnTap() override;
  static void describe(Describe<SwithchManager>& d);

 private:
  void setColor(const Color& c);
};
