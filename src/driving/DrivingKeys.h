// Keyboard and gamepad for the driving screen: each key works the widget a player would touch,
// so a key does exactly what its button does and nothing while that button is hidden.
#pragma once
#include "platform/registry.h"
#include "platform/ui.h"

class DrivingKeys : public Behaviour {
 public:
  Button* brakeButton = nullptr;
  Button* hornButton = nullptr;
  Button* leftButton = nullptr;
  Button* rightButton = nullptr;
  Button* cameraButton = nullptr;
  Button* pauseButton = nullptr;
  Button* resumeButton = nullptr;
  float leverSpeed = 1;  // lever travel per second while a key is held

  void Update() override;
  static void describe(Describe<DrivingKeys>& d);

 private:
  bool brakeHeld_ = false;
  bool hornHeld_ = false;
};
