// The mode selection's buttons: garage, manage-train levels, tanker-truck mode, back to the menu.
#pragma once
#include "platform/registry.h"

class ModeSelectionScript : public Behaviour {
 public:
  void Start() override;
  void goToTrainSelectionPage();
  void goToManageTrainLevelSelection();
  void goToTruckGame();
  void backBtnPressed();
  static void describe(Describe<ModeSelectionScript>& d);
};
