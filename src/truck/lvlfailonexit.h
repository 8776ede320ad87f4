// A volume beyond the road's edge: the rig's tanker going in loses the level.
#pragma once
#include "platform/registry.h"

class lvlfailonexit : public Behaviour {
 public:
  void OnTriggerEnter(Collider* other) override;
  static void describe(Describe<lvlfailonexit>&) {}
};
