// The signal hint: the first engine through its volume slows the game down and points at the
// signal until the player taps a green signal red.
#pragma once
#include "platform/registry.h"
#include "platform/ui.h"

class SignalHelpManager : public Behaviour {
 public:
  static SignalHelpManager* instance;
  Image* greenButton = nullptr;
  GameObject* help1 = nullptr;

  void Awake() override;
  void OnTriggerEnter(Collider* other) override;
  static void describe(Describe<SignalHelpManager>& d);
};
