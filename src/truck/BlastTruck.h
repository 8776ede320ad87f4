// A truck that charges at the object named "Engine" and blows up where the scene says.
#pragma once
#include "platform/registry.h"

class BlastTruck : public Behaviour {
 public:
  static BlastTruck* instance;
  bool isActive = false;
  int speed = 20;
  GameObject* TrainEngine = nullptr;
  GameObject* _blastEffect = nullptr;

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void FindEngine();
  void BlastHere();
  static void describe(Describe<BlastTruck>& d);
};
