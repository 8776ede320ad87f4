// Settings panel: widgets shown as the settings stand, changes written back at once.
#include "frontend/SettingsPanel.h"

#include <algorithm>
#include <cstdio>

#include "core/GameEnums1.h"
#include "platform/audio.h"
#include "platform/key_capture.h"
#include "platform/keys.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/store.h"
#include "platform/window.h"

namespace {
// Keeps the settings widgets, the stored settings and the key bindings in step. Opening the panel
// builds the control rows if needed, and refresh then redraws the widgets from the current values.
// Most setters store their value directly, while the two volumes change the live audio and are
// stored when the panel closes. Rebinding spans several frames: listen starts a capture, Update
// waits for its result and passes it to KeyBindings, and refresh shows the outcome. A volume text
// that can't be parsed leaves the volume as it was.
float number(const std::string& v, float def) {
  try {
    return std::clamp(std::stof(v), 0.f, 1.f);
  } catch (...) {
    return def;
  }
}

// Two decimals are kept, so 0.456 is stored as "0.46".
std::string volumeText(float v) {
  char b[16];
  std::snprintf(b, sizeof b, "%.2f", double(v));
  return b;
}

// Any other text, "True" and "yes" included, counts as off.
bool isOn(const std::string& v) { return v == "1" || v == "true"; }

const char* modeTitle(const std::string& mode) {
  if (mode == "driving") return "Train driving";
  if (mode == "truck") return "Tanker truck";
  if (mode == "manage_train") return "Manage train";
  if (mode == "puzzle") return "Puzzle";
  return "Other";
}

// What each quality turns on: shadows, samples per pixel, share of the view distance, and the
// share of the resolution the world is drawn at ("auto": the renderer's choice, lower on a
// software rasteriser).
struct Quality {
  const char* name;
  const char* shadows;
  const char* msaa;
  const char* distance;
  const char* scale;
  const char* note;
};
// The name does three jobs: it is the value stored as graphics_quality, the argument SetQuality
// accepts and the ending of the button's object name, so the three must change together.
constexpr Quality kQualities[] = {
    {"low", "off", "0", "0.6", "0.4", "No shadows or antialiasing, a nearer view."},
    {"medium", "off", "4", "1.0", "auto", "Antialiasing, the full view, no shadows."},
    {"high", "high", "8", "1.0", "1.0", "Sharp shadows, the most antialiasing, the full view."},
};

// A missing object, child or Text is skipped silently, so a scene may leave out parts of a row.
void setText(GameObject* o, const std::string& path, const std::string& text) {
  if (GameObject* c = o ? o->findChild(path) : nullptr)
    if (Text* t = c->getComponent<Text>()) t->text = text;
}
}  // namespace

void SettingsPanel::OnEnable() {
  listening.clear();
  buildRows();
  refresh();
}

// A dragged slider changes the volume every frame; the file is written once, when the panel closes.
void SettingsPanel::OnDisable() {
  listening.clear();
  KeyCapture::cancel();
  // Opening and closing the panel without touching a volume writes nothing.
  if (!volumesChanged_) return;
  volumesChanged_ = false;
  Settings::choose("music_volume", volumeText(Audio::musicVolume));
  Settings::choose("effects_volume", volumeText(Audio::effectsVolume));
}

// One row an action, under a heading a mode, in the order the modes defined them.
void SettingsPanel::buildRows() {
  // The rows are made once and kept for later openings. Without a list or a row template built_
  // stays false, so the next opening tries again.
  if (built_ || !controlsList || !rowTemplate) return;
  built_ = true;
  std::string mode;
  for (const KeyAction& a : KeyBindings::actions()) {
    // A heading is added where the mode differs from the one before, so actions of one mode must
    // stand together: driving, driving, puzzle gives two headings, but driving, puzzle, driving
    // gives three.
    if (a.mode != mode && headingTemplate) {
      mode = a.mode;
      GameObject* h = World::instantiate(headingTemplate, controlsList);
      h->name = "Heading_" + mode;
      h->setActive(true);
      // The title may sit on the heading itself or on a child named "Text"; both places are
      // filled.
      if (Text* t = h->getComponent<Text>()) t->text = modeTitle(mode);
      setText(h, "Text", modeTitle(mode));
    }
    GameObject* row = World::instantiate(rowTemplate, controlsList);
    row->name = "Row_" + a.name;
    row->setActive(true);
    setText(row, "Label", a.label);
    if (GameObject* k = row->findChild("Key")) {
      // The cell gets the action's name because refresh looks it up as "Rebind_<action>/Text".
      // Assigning onClick replaces the calls copied from the template with one that carries this
      // action.
      k->name = "Rebind_" + a.name;
      if (auto* b = k->getComponent<Button>()) b->onClick = {EventCall::to(this, "Rebind", a.name)};
    }
    if (GameObject* p = row->findChild("Pad")) {
      p->name = "RebindPad_" + a.name;
      if (auto* b = p->getComponent<Button>()) b->onClick = {EventCall::to(this, "RebindPad", a.name)};
    }
  }
}

void SettingsPanel::refresh() {
  // The widgets are set without notifying, so that showing a value doesn't run its setter:
  // SetMusic would mark the volumes as changed just because the panel opened.
  if (musicSlider) musicSlider->setValueWithoutNotify(Audio::musicVolume);
  if (effectsSlider) effectsSlider->setValueWithoutNotify(Audio::effectsVolume);
  if (fullscreenToggle) fullscreenToggle->setIsOnWithoutNotify(Settings::getBool("fullscreen"));
  if (remindersToggle) remindersToggle->setIsOnWithoutNotify(Settings::getBool("reminders_enabled", true));
  if (colourBlindToggle) colourBlindToggle->setIsOnWithoutNotify(Settings::getBool("colour_blind_aid"));
  // With nothing stored, medium is highlighted. A stored name that is not in the table leaves all
  // the buttons grey and the note as it was.
  std::string quality = Settings::get("graphics_quality", "medium");
  for (const Quality& q : kQualities) {
    bool chosen = quality == q.name;
    if (GameObject* b = qualityButtons ? qualityButtons->findChild(std::string("Quality_") + q.name) : nullptr)
      if (Image* img = b->getComponent<Image>()) img->color = chosen ? Color(0.18f, 0.49f, 0.2f, 1) : Color(0.55f, 0.6f, 0.66f, 1);
    if (chosen && qualityNote) qualityNote->text = q.note;
  }
  if (!controlsList) return;
  for (const KeyAction& a : KeyBindings::actions()) {
    GameObject* row = controlsList->findChild("Row_" + a.name);
    if (!row) continue;
    // One action waits at a time, and listeningPad tells which of its two cells shows the prompt.
    bool waitKey = listening == a.name && !listeningPad, waitPad = listening == a.name && listeningPad;
    setText(row, "Rebind_" + a.name + "/Text", waitKey ? std::string("press a key") : KeyBindings::keyOf(a.name));
    std::string pad = KeyBindings::padOf(a.name);
    // An action without a gamepad button shows "-". Otherwise the first four characters are cut
    // off for display, so a non-empty name must have at least four, or substr throws.
    setText(row, "RebindPad_" + a.name + "/Text",
            waitPad ? std::string("press a button") : pad.empty() ? std::string("-") : pad.substr(4));
  }
}

void SettingsPanel::Update() {
  // Nothing happens until an action is listening and its capture has ended.
  if (listening.empty() || KeyCapture::waiting()) return;
  std::string key = KeyCapture::take();
  std::string action;
  // Emptying listening before the refresh below makes the cell show its binding again instead of
  // the prompt.
  action.swap(listening);
  // An empty result or Escape keeps the old binding and clears the prompt.
  if (key.empty() || key == "Escape") {
    if (controlsStatus) controlsStatus->text = "";
  } else {
    // Whatever text rebind returns goes to the status line, which also replaces the prompt.
    std::string err = KeyBindings::rebind(action, key);
    if (controlsStatus) controlsStatus->text = err;
  }
  refresh();
}

// Heard at once but not stored here; OnDisable writes it. A value above the range is clamped, so
// "1.7" gives 1.
void SettingsPanel::SetMusic(const std::string& value) {
  Audio::musicVolume = number(value, Audio::musicVolume);
  volumesChanged_ = true;
}

void SettingsPanel::SetEffects(const std::string& value) {
  Audio::effectsVolume = number(value, Audio::effectsVolume);
  volumesChanged_ = true;
}

// With a real window the change goes through Window alone; without one, or when headless, only the
// setting is stored.
void SettingsPanel::SetFullscreen(const std::string& on) {
  bool want = isOn(on);
  if (Window::isOpen() && !Window::headless()) Window::setFullscreen(want);
  else Settings::choose("fullscreen", want ? "true" : "false");
}

void SettingsPanel::SetReminders(const std::string& on) {
  Settings::choose("reminders_enabled", isOn(on) ? "true" : "false");
}

void SettingsPanel::SetColourBlind(const std::string& on) {
  Settings::choose("colour_blind_aid", isOn(on) ? "true" : "false");
}

// Stores the quality's name together with the render settings it stands for: "low" also writes
// shadows off, msaa 0, draw distance 0.6 and scale 0.4. An unknown name stores nothing and just
// redraws the panel.
void SettingsPanel::SetQuality(const std::string& quality) {
  for (const Quality& q : kQualities) {
    if (quality != q.name) continue;
    Settings::choose("graphics_quality", q.name);
    Settings::choose("render_shadows", q.shadows);
    Settings::choose("render_msaa", q.msaa);
    Settings::choose("render_draw_distance", q.distance);
    Settings::choose("render_scale", q.scale);
  }
  refresh();
}

// Pressing a second cell while one waits moves the wait to the new action, and refresh puts the
// first cell's binding back.
void SettingsPanel::listen(const std::string& action, bool pad) {
  listening = action;
  listeningPad = pad;
  KeyCapture::begin(pad ? KeyCapture::Kind::PadButton : KeyCapture::Kind::Key);
  if (controlsStatus)
    controlsStatus->text = pad ? "Press the new gamepad button (B keeps the old one)." : "Press the new key (Escape keeps the old one).";
  refresh();
}

void SettingsPanel::Rebind(const std::string& action) { listen(action, false); }
void SettingsPanel::RebindPad(const std::string& action) { listen(action, true); }

// The wait is dropped before the reset, so a key pressed late can't overwrite a default that was
// just restored.
void SettingsPanel::ResetKeys() {
  listening.clear();
  KeyCapture::cancel();
  KeyBindings::resetAll();
  if (controlsStatus) controlsStatus->text = "Every key and button is back to its default.";
  refresh();
}

void SettingsPanel::ResetProgress() {
  if (ResetConfirm) ResetConfirm->setActive(true);
}

void SettingsPanel::CancelReset() {
  if (ResetConfirm) ResetConfirm->setActive(false);
}

// The store is replaced first and the run values are reset next, so the scene loaded last starts
// from fresh data in both.
void SettingsPanel::ConfirmReset() {
  if (ResetConfirm) ResetConfirm->setActive(false);
  LOG_INFO("{}", Prefs::store().startAfresh());
  GameEnums1::resetRunValues();
  const auto& scenes = World::buildList().scenes;
  // The second scene of the build list is preferred and the first is the fallback, so the list
  // must not be empty.
  World::loadScene(scenes.size() > 1 ? scenes[1] : scenes[0]);
}

// buildRows calls "Rebind" and "RebindPad" by these strings, so they must stay the same in both
// places.
void SettingsPanel::describe(Describe<SettingsPanel>& d) {
  d.field("musicSlider", &SettingsPanel::musicSlider)
      .field("effectsSlider", &SettingsPanel::effectsSlider)
      .field("fullscreenToggle", &SettingsPanel::fullscreenToggle)
      .field("remindersToggle", &SettingsPanel::remindersToggle)
      .field("colourBlindToggle", &SettingsPanel::colourBlindToggle)
      .field("qualityButtons", &SettingsPanel::qualityButtons)
      .field("qualityNote", &SettingsPanel::qualityNote)
      .field("controlsList", &SettingsPanel::controlsList)
      .field("rowTemplate", &SettingsPanel::rowTemplate)
      .field("headingTemplate", &SettingsPanel::headingTemplate)
      .field("controlsStatus", &SettingsPanel::controlsStatus)
      .field("ResetConfirm", &SettingsPanel::ResetConfirm)
      .op("SetMusic", &SettingsPanel::SetMusic)
      .op("SetEffects", &SettingsPanel::SetEffects)
      .op("SetFullscreen", &SettingsPanel::SetFullscreen)
      .op("SetReminders", &SettingsPanel::SetReminders)
      .op("SetColourBlind", &SettingsPanel::SetColourBlind)
      .op("SetQuality", &SettingsPanel::SetQuality)
      .op("Rebind", &SettingsPanel::Rebind)
      .op("RebindPad", &SettingsPanel::RebindPad)
      .op("ResetKeys", &SettingsPanel::ResetKeys)
      .op("ResetProgress", &SettingsPanel::ResetProgress)
      .op("ConfirmReset", &SettingsPanel::ConfirmReset)
      .op("CancelReset", &SettingsPanel::CancelReset);
}
