// The level grid of the current pack: locks, best stars and the way into a level.
#pragma once
#include "platform/registry.h"

class SelectLevel : public Behaviour {
 public:
  GameObject* buttonTemplate = nullptr;
  int columns = 5;
  Vec2 spacing{128, 128};  // reference pixels between grid buttons

  void LoadLevel(int level);
  void Start() override;
  static void describe(Describe<SelectLevel>& d);

 private:
  bool solved(int level, int stars) const;
};
