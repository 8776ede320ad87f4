// Keyboard and gamepad for the driving screen: each key works the widget a player would touch,
// found by its name among the widgets on screen, so a key does exactly what its button does
// (in the normal overlay or the cab dashboard) and nothing while that button is hidden.
#pragma once
#include <string>
#include <vector>

#include "platform/registry.h"
#include "platform/ui.h"

class DrivingKeys : public Behaviour {
 public:
  std::string brakeButton = "BrakePressed";
  std::string hornButton = "StartHorn";
  std::string leftButton = "TurnLeft";
  std::string rightButton = "TurnRight";
  std::string straightButton = "TurnNone";
  std::string cameraButton = "CameraCheck";
  // What the back key presses: the first of these that a player could tap now.
  std::vector<std::string> backButtons = {"pResume", "LC_Home", "LF_Home", "levelSelect", "PauseBtn"};
  float leverSpeed = 1;  // lever travel per second while a key is held

  void Update() override;
  static void defineKeys();  // the driving actions of the key-binding service
  static void describe(Describe<DrivingKeys>& d);

 private:
  Clickable* heldBrake_ = nullptr;
  Clickable* heldHorn_ = nullptr;
};
