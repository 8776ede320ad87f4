// The truck mode's menu: opens the level buttons the player has earned and starts a level in
// the truck gameplay scene, which follows the menu in the build list.
#pragma once
#include <string>
#include <vector>

#include "platform/registry.h"

class MM_Manager : public Behaviour {
 public:
  static MM_Manager* instance;
  static int lvlnumber;  // the chosen level, 1 to 10; read by the gameplay scene
  static constexpr int kLevels = 10;
  GameObject* levels_panel = nullptr;
  GameObject* loading_panel = nullptr;
  std::vector<GameObject*> levelsObject;  // level buttons, level 1 first

  void Awake() override;
  void MM_Buttons(std::string name);
  void levelSelection_btn(int levelnumber);
  void OnBackClick();
  void closeerror();
  void closesorrypanle();
  static void describe(Describe<MM_Manager>& d);

 private:
  void openLevels();
  void hidePressed();
};
