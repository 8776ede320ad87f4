// Settings panel: widgets shown as the settings stand, changes written back at once.
#include "frontend/SettingsPanel.h"

#include <algorithm>
#include <cstdio>

#include "core/GameEnums1.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/store.h"
#include "platform/window.h"

namespace {
float number(const std::string& v, float def) {
  try {
    return std::clamp(std::stof(v), 0.f, 1.f);
  } catch (...) {
    return def;
  }
}

std::string volumeText(float v) {
  char b[16];
  std::snprintf(b, sizeof b, "%.2f", double(v));
  return b;
}

// The keys a player may press for a new binding: every key the window reported down this frame.
std::string pressedKey() {
  static const char* candidates[] = {"Space", "Return", "Tab", "Backspace", "Left Shift", "Right Shift",
                                     "Left Ctrl", "Right Ctrl", "Left Alt", "Right Alt", "Up", "Down",
                                     "Left", "Right", "Pad A", "Pad X", "Pad Y", "Pad LB", "Pad RB", "Pad Start"};
  for (char c = 'A'; c <= 'Z'; ++c)
    if (Input::getKeyDown(std::string(1, c))) return std::string(1, c);
  for (char c = '0'; c <= '9'; ++c)
    if (Input::getKeyDown(std::string(1, c))) return std::string(1, c);
  for (const char* k : candidates)
    if (Input::getKeyDown(k)) return k;
  for (int i = 1; i <= 12; ++i)
    if (Input::getKeyDown("F" + std::to_string(i))) return "F" + std::to_string(i);
  return "";
}
}  // namespace

void SettingsPanel::OnEnable() {
  listening.clear();
  refresh();
}

// A dragged slider changes the volume every frame; the file is written once, when the panel closes.
void SettingsPanel::OnDisable() {
  listening.clear();
  if (!volumesChanged_) return;
  volumesChanged_ = false;
  Settings::choose("music_volume", volumeText(Audio::musicVolume));
  Settings::choose("effects_volume", volumeText(Audio::effectsVolume));
}

void SettingsPanel::refresh() {
  if (musicSlider) musicSlider->value = Audio::musicVolume;
  if (effectsSlider) effectsSlider->value = Audio::effectsVolume;
  if (fullscreenToggle) fullscreenToggle->setIsOnWithoutNotify(Settings::getBool("fullscreen"));
  if (remindersToggle) remindersToggle->setIsOnWithoutNotify(Settings::getBool("reminders_enabled", true));
  if (!controlsList) return;
  for (const KeyAction& a : KeyBindings::actions()) {
    GameObject* row = controlsList->findChild("Rebind_" + a.name + "/Text");
    if (!row) continue;
    if (Text* t = row->getComponent<Text>())
      t->text = a.label + ":  " + (listening == a.name ? std::string("press a key") : KeyBindings::keyOf(a.name));
  }
}

void SettingsPanel::Update() {
  if (listening.empty()) return;
  if (Input::backPressed()) {
    listening.clear();
    if (controlsStatus) controlsStatus->text = "";
    refresh();
    return;
  }
  std::string key = pressedKey();
  if (key.empty()) return;
  std::string err = KeyBindings::rebind(listening, key);
  if (controlsStatus) controlsStatus->text = err;
  listening.clear();
  refresh();
}

void SettingsPanel::SetMusic(const std::string& value) {
  Audio::musicVolume = number(value, Audio::musicVolume);
  volumesChanged_ = true;
}

void SettingsPanel::SetEffects(const std::string& value) {
  Audio::effectsVolume = number(value, Audio::effectsVolume);
  volumesChanged_ = true;
}

void SettingsPanel::SetFullscreen(const std::string& on) {
  bool want = on == "1" || on == "true";
  if (Window::isOpen() && !Window::headless()) Window::setFullscreen(want);
  else Settings::choose("fullscreen", want ? "true" : "false");
}

void SettingsPanel::SetReminders(const std::string& on) {
  Settings::choose("reminders_enabled", on == "1" || on == "true" ? "true" : "false");
}

void SettingsPanel::Rebind(const std::string& action) {
  listening = action;
  if (controlsStatus) controlsStatus->text = "Press the new key (Escape keeps the old one).";
  refresh();
}

void SettingsPanel::ResetKeys() {
  listening.clear();
  KeyBindings::resetAll();
  if (controlsStatus) controlsStatus->text = "Every key is back to its default.";
  refresh();
}

void SettingsPanel::ResetProgress() {
  if (ResetConfirm) ResetConfirm->setActive(true);
}

void SettingsPanel::CancelReset() {
  if (ResetConfirm) ResetConfirm->setActive(false);
}

void SettingsPanel::ConfirmReset() {
  if (ResetConfirm) ResetConfirm->setActive(false);
  LOG_INFO("{}", Prefs::store().startAfresh());
  GameEnums1::resetRunValues();
  const auto& scenes = World::buildList().scenes;
  World::loadScene(scenes.size() > 1 ? scenes[1] : scenes[0]);
}

void SettingsPanel::describe(Describe<SettingsPanel>& d) {
  d.field("musicSlider", &SettingsPanel::musicSlider)
      .field("effectsSlider", &SettingsPanel::effectsSlider)
      .field("fullscreenToggle", &SettingsPanel::fullscreenToggle)
      .field("remindersToggle", &SettingsPanel::remindersToggle)
      .field("controlsList", &SettingsPanel::controlsList)
      .field("controlsStatus", &SettingsPanel::controlsStatus)
      .field("ResetConfirm", &SettingsPanel::ResetConfirm)
      .op("SetMusic", &SettingsPanel::SetMusic)
      .op("SetEffects", &SettingsPanel::SetEffects)
      .op("SetFullscreen", &SettingsPanel::SetFullscreen)
      .op("SetReminders", &SettingsPanel::SetReminders)
      .op("Rebind", &SettingsPanel::Rebind)
      .op("ResetKeys", &SettingsPanel::ResetKeys)
      .op("ResetProgress", &SettingsPanel::ResetProgress)
      .op("ConfirmReset", &SettingsPanel::ConfirmReset)
      .op("CancelReset", &SettingsPanel::CancelReset);
}
