// A car with alarm lights that blink on and off for as long as it stands there.
#pragma once
#include <vector>

#include "platform/registry.h"

class CollisionItemCar : public Behaviour {
 public:
  std::vector<GameObject*> AlarmLights;
  float AlarmDelay = 1;
  void OnEnable() override;
  Task alarm();
  static void describe(Describe<CollisionItemCar>& d);
};
