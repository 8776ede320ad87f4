// A help step's target: when a tile arrives in its volume the help moves on, once.
#pragma once
#include "platform/registry.h"

class HelpTriggerMiniGame : public Behaviour {
 public:
  void OnTriggerEnter2D(Collider2D* other) override;
  static void describe(Describe<HelpTriggerMiniGame>& d) {}
};
