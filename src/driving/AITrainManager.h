// A physics AI train: a wheeled rail train that never stops pushing, and that switches the
// junctions of its own line at the markers named "AITrackStart" and "AITrackEnd".
#pragma once
#include <vector>

#include "platform/physics/physics3d.h"
#include "platform/registry.h"

class AITrainManager : public Behaviour {
 public:
  std::vector<Rigidbody*> wheelBody;
  void LateUpdate() override;
  void OnTriggerEnter(Collider* other) override;
  static void describe(Describe<AITrainManager>& d);
};
