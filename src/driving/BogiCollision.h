// On each car of the player's train: a car that runs into an obstacle fails the level.
#pragma once
#include "platform/physics/physics3d.h"
#include "platform/registry.h"

class BogiCollision : public Behaviour {
 public:
  void OnCollisionEnter(const Collision& c) override;
  static void describe(Describe<BogiCollision>&) {}
};
