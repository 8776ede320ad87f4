// The manage-train level selection: a grid of level buttons, open or locked by the mode's
// progress, and a way back to the driving level selection.
#pragma once
#include <string>
#include <vector>

#include "platform/registry.h"

class ManageTrainLevelSelectionScript : public Behaviour {
 public:
  static ManageTrainLevelSelectionScript* instance;
  std::vector<GameObject*> LevelButton;
  std::vector<std::string> _sprites;

  void Awake() override;
  void Start() override;
  void OnLevelClick(int level);
  void OnBackClick();
  void CheckForLocks();
  static void describe(Describe<ManageTrainLevelSelectionScript>& d);
};
