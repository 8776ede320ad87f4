// A volume on the route that shows the safety instruction once and holds the game while it is up.
#pragma once
#include "platform/registry.h"

class CamTrigger : public Behaviour {
 public:
  GameObject* saftyins = nullptr;
  void OnTriggerEnter(Collider* other) override;
  static void describe(Describe<CamTrigger>& d);
};
