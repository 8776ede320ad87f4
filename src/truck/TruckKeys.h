// The truck level's actions in the key-binding service (pedals and steering are read by the
// vehicle controls, horn, hazard lamps and steering mode by the shortcuts of their buttons) and its
// gear key: R shifts between drive and reverse through the on-screen buttons. While the truck is
// driven with no panel up, the level claims the gamepad from the UI focus.
#pragma once
#include "platform/registry.h"

class TruckKeys : public Behaviour {
 public:
  void Update() override;
  static void defineKeys();  // the truck's actions of the key-binding service
  static void describe(Describe<TruckKeys>&) {}
};
