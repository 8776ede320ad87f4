// Rides with the rig and keeps its sensor for oncoming cars off around side-road crossings, where
// a crossing car passing through the oncoming lane would otherwise be held in the rig's way.
#pragma once
#include "platform/registry.h"

class OncomingSensor : public Behaviour {
 public:
  GameObject* sensor = nullptr;  // the oncoming lane's traffic sensor (a carAi2)
  void OnEnable() override;
  void OnTriggerEnter(Collider* other) override;
  static void describe(Describe<OncomingSensor>& d);
};
