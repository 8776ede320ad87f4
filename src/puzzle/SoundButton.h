// The puzzle screens' sound switch: turns sound and music on and off and remembers the choice.
#pragma once
#include <string>

#include "platform/registry.h"

class SoundButton : public Behaviour {
 public:
  std::string soundButtonEnabled = "icon_sound_on";
  std::string soundButtonDisabled = "icon_sound_off";
  std::string soundSetting = "SoundSettings";

  void ToggleSoundButton();
  void OnEnable() override;
  void Start() override;
  static void describe(Describe<SoundButton>& d);

 private:
  void showSprite(bool on);
  void ensureSetting();
};
