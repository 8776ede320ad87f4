// A trigger volume beyond a signal: the crossing traffic passing it releases the signal.
#pragma once
#include "platform/physics/physics3d.h"
#include "platform/registry.h"

class SignalManager;

class GreenSignalEnabler : public Behaviour {
 public:
  SignalManager* _signal = nullptr;
  void OnTriggerEnter(Collider* other) override;
  static void describe(Describe<GreenSignalEnabler>& d);
};
