// What a train shows of its running beyond its motion: wheels that turn with its speed, engine
// exhaust that thickens with the throttle, and sparks at the wheels while the brakes bite.
#pragma once
#include <vector>

#include "platform/registry.h"

class ParticleSystem;
class RailConsist;

class TrainEffects : public Behaviour {
 public:
  std::vector<GameObject*> wheels;  // turned about their axles; each is a wheel of `wheelRadius`
  float wheelRadius = 0.5f;
  ParticleSystem* exhaust = nullptr;
  float idleExhaust = 6;   // puffs a second at no throttle...
  float fullExhaust = 28;  // ...and at full throttle
  std::vector<ParticleSystem*> sparks;
  float sparkSpeed = 3;  // m/s: slower than this the brakes make no sparks

  void Start() override;
  void Update() override;
  static void describe(Describe<TrainEffects>& d);

 private:
  RailConsist* consist_ = nullptr;
  float turn_ = 0;  // degrees the wheels have turned
};
