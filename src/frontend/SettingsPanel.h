// The menu's settings panel: music and effects volume (heard at once), fullscreen, graphics
// quality, the colour-blind aid, reminders on or off, and the controls list: every action of
// every mode with its key and gamepad button, where a pressed key or button cell waits for the new
// one. Every change goes to the user's settings file at once. A reset of all progress asks first.
#pragma once
#include <string>

#include "platform/registry.h"
#include "platform/ui.h"

class SettingsPanel : public Behaviour {
 public:
  Slider* musicSlider = nullptr;
  Slider* effectsSlider = nullptr;
  Toggle* fullscreenToggle = nullptr;
  Toggle* remindersToggle = nullptr;
  Toggle* colourBlindToggle = nullptr;
  GameObject* qualityButtons = nullptr;  // Quality_low, Quality_medium, Quality_high
  Text* qualityNote = nullptr;           // what the chosen quality turns on
  GameObject* controlsList = nullptr;    // a ScrollList; rows Row_<action> are made from the templates
  GameObject* rowTemplate = nullptr;     // Label, Key and Pad
  GameObject* headingTemplate = nullptr; // a mode's name over its actions
  Text* controlsStatus = nullptr;
  GameObject* ResetConfirm = nullptr;  // the question before all progress is reset
  std::string listening;  // the action that waits for its new key or button, "" when none
  bool listeningPad = false;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void SetMusic(const std::string& value);
  void SetEffects(const std::string& value);
  void SetFullscreen(const std::string& on);
  void SetReminders(const std::string& on);
  void SetColourBlind(const std::string& on);
  void SetQuality(const std::string& quality);  // low, medium or high
  void Rebind(const std::string& action);       // waits for a key
  void RebindPad(const std::string& action);    // waits for a gamepad button
  void ResetKeys();
  void ResetProgress();  // asks first
  void ConfirmReset();   // the store moves aside, a fresh one starts, the game starts again
  void CancelReset();
  void refresh();
  static void describe(Describe<SettingsPanel>& d);

 private:
  void buildRows();
  void listen(const std::string& action, bool pad);
  bool volumesChanged_ = false;
  bool built_ = false;
};
