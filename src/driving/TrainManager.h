// The player's train (or a dummy train): throttle into wheel torque and body drag, distance and
// shown speed, and the reactions to track triggers, obstacles and the end station.
#pragma once
#include <vector>

#include "platform/math.h"
#include "platform/physics/physics3d.h"
#include "platform/registry.h"

class TrainManager : public Behaviour {
 public:
  static TrainManager* instance;
  std::vector<Rigidbody*> wheelBody;
  float speedSlider = 0;
  float dist = 0;
  Vec3 startPos{0};
  bool isReverse = false;
  GameObject* RevCam = nullptr;
  bool isDummyAI = false;
  GameObject* thisTrain = nullptr;
  bool isLevel1 = false;
  bool onlyOnce = false;
  int speed = 0;
  bool onlyonce1 = false;
  bool onlyOnce2 = false;
  GameObject* barricadeObj = nullptr;

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void LateUpdate() override;
  void OnTriggerEnter(Collider* other) override;
  void OnCollisionEnter(const Collision& c) override;

  void endStation();
  void barricadeOff();

  static void describe(Describe<TrainManager>& d);

 private:
  void torqueAll(float t);
  // Brings the consist to a stand; after an obstacle hit it is held there every step.
  void standStill();
  bool wrecked_ = false;
};
