// Rides with the rig and switches its two traffic sensors on and off at the route's markers.
#pragma once
#include "platform/registry.h"

class PlayerTrafficTrigger : public Behaviour {
 public:
  GameObject* vehicle1triger = nullptr;
  GameObject* vehicle2triger = nullptr;
  void OnEnable() override;
  void OnTriggerEnter(Collider* other) override;
  static void describe(Describe<PlayerTrafficTrigger>& d);

 private:
  void sensors(bool on);
};
