// A trackside signal: red at the start, green once its crossing traffic has passed.
#pragma once
#include "platform/registry.h"

class SignalManager : public Behaviour {
 public:
  GameObject* Green = nullptr;
  GameObject* Red = nullptr;
  void Start() override;
  void ShowRed();
  void ShowGreen();
  static void describe(Describe<SignalManager>& d);
};
