// A volume on the route: when the truck drives in, the stones above the road let go.
#pragma once
#include <vector>

#include "platform/registry.h"

class stonestrigger : public Behaviour {
 public:
  std::vector<GameObject*> stones;
  GameObject* camt = nullptr;
  GameObject* camt2 = nullptr;
  void OnTriggerEnter(Collider* other) override;
  static void describe(Describe<stonestrigger>& d);
};
