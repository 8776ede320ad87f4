// The truck level's gear key: R shifts between drive and reverse through the on-screen buttons.
// The other keys are shortcuts of their buttons in the scene; driving keys belong to the controls.
#pragma once
#include "platform/registry.h"

class TruckKeys : public Behaviour {
 public:
  void Update() override;
  static void defineKeys();  // the truck's actions of the key-binding service
  static void describe(Describe<TruckKeys>&) {}
};
