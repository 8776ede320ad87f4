// The main menu: balance, the one-time privacy notice, settings and promotion panels, and
// the buttons to the level selection, garage, weather report, outside pages and quitting.
#pragma once
#include <string>

#include "platform/audio.h"
#include "platform/registry.h"
#include "platform/ui.h"

class MenuManager : public Behaviour {
 public:
  GameObject* CrossPromo = nullptr;
  GameObject* Settings = nullptr;
  Text* promoText = nullptr;
  GameObject* NoConnection = nullptr;
  AudioSource* _menuAudio = nullptr;
  Text* totalCoins = nullptr;
  static bool isBannerLoaded;
  GameObject* PrivacyPopUp = nullptr;

  void Start() override;
  void ShowBanner();
  void OnClick(const std::string& identifier);
  static void describe(Describe<MenuManager>& d);
};
