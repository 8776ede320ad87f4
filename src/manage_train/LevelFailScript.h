// The level-fail screen: shows the balance and offers a retry.
#pragma once
#include <string>

#include "platform/registry.h"
#include "platform/ui.h"

class LevelFailScript : public Behaviour {
 public:
  Text* totalCoinText = nullptr;

  void OnEnable() override;
  void ShowAd();
  void OnButtonClick(const std::string& BtnName);
  static void describe(Describe<LevelFailScript>& d);
};
