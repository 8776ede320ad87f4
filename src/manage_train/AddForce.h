// One car of a manage-train train: rolls along its own heading, stops at red signals with its
// train, and ends the level on a crash or leaves it at a finish.
#pragma once
#include "platform/registry.h"

class AddForce : public Behaviour {
 public:
  static bool Traincrash;  // a crash has happened in this level: every car stands

  bool TrainStart = true;
  float Speed = 0.043f;  // the car covers Speed x 50 units per second of game time
  bool isEngine = false;
  bool isLastBogi = false;

  void Awake() override;
  void Update() override;
  void OnTriggerEnter(Collider* other) override;
  void OnTriggerStay(Collider* other) override;
  void OnCollisionEnter(const Collision& c) override;
  void CheckTraincrash(Vec3 blastPos);
  // Starts or holds this car and the cars in its engine's list.
  void setTrainMoving(bool on);
  Vec3 heading() const { return dir; }
  static void describe(Describe<AddForce>& d);

 private:
  GameObject* fr = nullptr;
  GameObject* bk = nullptr;
  Vec3 dir{0, 0, 1};
};
