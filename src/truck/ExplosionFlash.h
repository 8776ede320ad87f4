// An explosion drawn as a flash: its children (fireballs) grow and the object goes after
// `lifetime`. The explosion template carries it; a particle emitter can take its place there.
#pragma once
#include "platform/registry.h"

class ExplosionFlash : public Behaviour {
 public:
  float growth = 2.5f;   // how many times the fireballs grow over their life
  float lifetime = 1.2f; // seconds
  void Start() override;
  void Update() override;
  static void describe(Describe<ExplosionFlash>& d);

 private:
  float age_ = 0;
};
