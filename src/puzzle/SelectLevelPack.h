// The pack grid of the current mode: locked and unlocked packs, their stars and completion.
#pragma once
#include "platform/registry.h"

class SelectLevelPack : public Behaviour {
 public:
  GameObject* buttonTemplate = nullptr;
  float spacing = 190;  // reference pixels between two pack buttons

  void LoadLevel(int pack);
  void Start() override;
  static void describe(Describe<SelectLevelPack>& d);
};
