// The first level's help: a pointing hand over the tile to drag, one step after another.
#pragma once
#include <vector>

#include "platform/registry.h"

class HelpManagerMiniGame : public Behaviour {
 public:
  static HelpManagerMiniGame* instance;
  std::vector<GameObject*> _helpHand;
  int current_stepcount = 0;

  void CheckForNextHelp();
  void ShowFirstHelp();
  void Awake() override;
  void Start() override;
  static void describe(Describe<HelpManagerMiniGame>& d);
};
