// The menu's settings panel: music and effects volume (heard at once), fullscreen, reminders on
// or off, and the controls list, where a row pressed waits for the new key of its action.
// Every change goes to the user's settings file at once. A reset of all progress asks first.
#pragma once
#include <string>

#include "platform/registry.h"
#include "platform/ui.h"

class SettingsPanel : public Behaviour {
 public:
  Scrollbar* musicSlider = nullptr;
  Scrollbar* effectsSlider = nullptr;
  Toggle* fullscreenToggle = nullptr;
  Toggle* remindersToggle = nullptr;
  GameObject* controlsList = nullptr;  // rows named Rebind_<action>, each with a Text
  Text* controlsStatus = nullptr;
  GameObject* ResetConfirm = nullptr;  // the question before all progress is reset
  std::string listening;  // the action that waits for its new key, "" when none

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void SetMusic(const std::string& value);
  void SetEffects(const std::string& value);
  void SetFullscreen(const std::string& on);
  void SetReminders(const std::string& on);
  void Rebind(const std::string& action);
  void ResetKeys();
  void ResetProgress();  // asks first
  void ConfirmReset();   // the store moves aside, a fresh one starts, the game starts again
  void CancelReset();
  void refresh();
  static void describe(Describe<SettingsPanel>& d);

 private:
  bool volumesChanged_ = false;
};
