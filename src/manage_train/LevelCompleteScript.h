// The level-complete screen of a manage-train level: pays the reward once and leads on.
#pragma once
#include <string>

#include "platform/registry.h"
#include "platform/ui.h"

class LevelCompleteScript : public Behaviour {
 public:
  Text* TrainsTxt = nullptr;      // the coins won
  Text* LevelBonusTxt = nullptr;  // the new coin total

  void OnEnable() override;
  void ShowAd();
  void OnButtonClick(const std::string& BtnName);
  static void describe(Describe<LevelCompleteScript>& d);

 private:
  bool paid_ = false;
};

// The highest manage-train level.
constexpr int kManageTrainLevels = 15;
