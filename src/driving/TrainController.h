// The driver's controls of a driving level: throttle levers, brake, gear, junction choice,
// camera, pause and the result panels' buttons, and every scene change a driving level makes.
#pragma once
#include <string>
#include <vector>

#include "platform/registry.h"
#include "platform/ui.h"

class TrainController : public Behaviour {
 public:
  Scrollbar* scrollbar = nullptr;
  Scrollbar* Dashboard_Scrollbar = nullptr;
  static TrainController* instance;
  bool isBraking = false;
  bool isPanicBrakes = false;
  int turnVal = 0;
  GameObject* PausePopUp = nullptr;
  GameObject* LC_PopUp = nullptr;
  GameObject* LF_PopUp = nullptr;
  GameObject* NextLevelPopUp = nullptr;
  Text* Speed_text = nullptr;
  Text* Time_text = nullptr;
  Text* LC_Distance = nullptr;
  Text* LC_Score = nullptr;
  Text* LC_TotalScore = nullptr;
  std::vector<GameObject*> trains;
  Toggle* Rev_DriveBtn = nullptr;
  Toggle* Rev_DriveDashboardBtn = nullptr;
  std::string Reverse_sprite = "hud_gear_reverse";
  std::string Drive_sprite = "hud_gear_forward";
  std::string Reverse_sprite_dashboard = "hud_gear_reverse";
  std::string Drive_sprite_dashboard = "hud_gear_forward";
  GameObject* mainCam = nullptr;
  Text* levelNo = nullptr;
  GameObject* applyBreaksText = nullptr;
  int camCount = 0;
  GameObject* Dashboard = nullptr;
  GameObject* GameUI = nullptr;

  void Awake() override;
  void Update() override;

  void TurnLeft();
  void TurnRight();
  void TurnNone();
  void BrakePressed();
  void BrakeReleased();
  void ToggleGear();
  void CameraCheck();
  void playBonusLevel();
  void OnClick(std::string identifier);
  void SetDelayOnPause();
  Task brakeApplied();

  static void describe(Describe<TrainController>& d);

 private:
  void afterTurn(const char* tutorialFlag);
  static void showFace(Toggle* t, const std::string& sprite);
  void showControlsInForce();
  bool gearReverse_ = false;
  // The junction and brake buttons of both control sets, with the colour each was drawn in and
  // the mark that shows a chosen branch by its shape too.
  struct Lamp {
    Image* image;
    Color normal;
    GameObject* mark = nullptr;
  };
  std::vector<std::pair<std::string, Lamp>> lamps_;
};
