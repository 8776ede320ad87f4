// The filling station of level 2: once the truck has driven in, the filling scene plays for 8 s
// and the loaded second vehicle takes over, with the camera on it.
#pragma once
#include "platform/registry.h"

class dramascript : public Behaviour {
 public:
  GameObject* dramascene = nullptr;
  GameObject* oilfillinganim = nullptr;
  GameObject* level2arrows = nullptr;
  GameObject* instruction_lvl2 = nullptr;
  GameObject* secondveh = nullptr;
  GameObject* truckCamera = nullptr;
  GameObject* secondTruckCamPos = nullptr;

  void OnEnable() override;
  Task filling();
  static void describe(Describe<dramascript>& d);
};
