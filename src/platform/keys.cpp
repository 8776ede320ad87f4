// Key bindings over the settings and the input state.
#include "platform/keys.h"

#include <SDL2/SDL_config.h>
#undef HAVE_MATH_H
#include <SDL2/SDL_keyboard.h>

#include <algorithm>
#include <cctype>
#include <map>

#include "platform/input.h"
#include "platform/settings.h"

namespace {
// Resolves actions to key names and asks Input about them. define fills one table; keyOf and padOf
// lay the player's settings over an action's defaults, and keysOf joins both with the alternates.
// held, down and up go through boundKeys, which keeps those lists until the settings or the table
// change. rebind and resetAll write settings only, so a new binding reaches the controls once
// Settings::generation() moves.
std::vector<KeyAction>& table() {
  static std::vector<KeyAction> t;
  return t;
}

std::string settingOf(const std::string& action) { return "keys." + action; }
std::string padSettingOf(const std::string& action) { return "pad." + action; }

// A hand-edited file may name a key in any case; each written name is looked up once.
std::string written(const std::string& setting, const std::string& def) {
  std::string w = Settings::get(setting);
  if (w.empty()) return def;
  // A name that canonicalKey rejects is kept as "" too, so a misspelt setting is looked up once
  // and then falls back to def. def is returned as it stands, so defaults have to be written in
  // canonical spelling already.
  static std::map<std::string, std::string> known;
  auto it = known.find(w);
  if (it == known.end()) it = known.emplace(w, KeyBindings::canonicalKey(w)).first;
  return it->second.empty() ? def : it->second;
}

uint64_t gTableGeneration = 0;  // bumped when an action is defined

// The keys of each action as keysOf gives them, kept until the settings or the actions change:
// the controls ask every frame.
const std::vector<std::string>& boundKeys(const std::string& action) {
  static std::map<std::string, std::vector<std::string>, std::less<>> kept;
  static uint64_t keptSettings = 0, keptTable = 0;
  // Either counter moving drops the lists of all actions, not just the changed one. The returned
  // reference lasts until the next drop, so callers loop over it at once and do not store it.
  if (keptSettings != Settings::generation() || keptTable != gTableGeneration) {
    kept.clear();
    keptSettings = Settings::generation();
    keptTable = gTableGeneration;
  }
  auto it = kept.find(action);
  if (it == kept.end()) it = kept.emplace(action, KeyBindings::keysOf(action)).first;
  return it->second;
}

bool sameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::tolower(uint8_t(x)) == std::tolower(uint8_t(y)); });
}
}  // namespace

void KeyBindings::define(const KeyAction& action) {
  ++gTableGeneration;
  auto& t = table();
  auto it = std::find_if(t.begin(), t.end(), [&](const KeyAction& a) { return a.name == action.name; });
  // Replaced in place, an action keeps its position in actions(). A new one is appended, which may
  // move the vector's storage, so a pointer from find must not be held across a define.
  if (it != t.end()) *it = action;
  else t.push_back(action);
}

const std::vector<KeyAction>& KeyBindings::actions() { return table(); }

const KeyAction* KeyBindings::find(const std::string& name) {
  for (auto& a : table())
    if (a.name == name) return &a;
  return nullptr;
}

std::string KeyBindings::keyOf(const std::string& action) {
  const KeyAction* a = find(action);
  if (!a) return "";
  std::string k = written(settingOf(action), a->defaultKey);
  // A gamepad button written under "keys." is ignored here, as padOf ignores a keyboard key under
  // "pad.", so each slot yields its own kind.
  return isPadButton(k) ? a->defaultKey : k;
}

std::string KeyBindings::padOf(const std::string& action) {
  const KeyAction* a = find(action);
  if (!a) return "";
  std::string k = written(padSettingOf(action), a->defaultPad);
  return isPadButton(k) ? k : a->defaultPad;
}

std::vector<std::string> KeyBindings::keysOf(const std::string& action) {
  const KeyAction* a = find(action);
  if (!a) return {};
  std::vector<std::string> keys{keyOf(action)};
  if (std::string pad = padOf(action); !pad.empty()) keys.push_back(pad);
  // Alternates already listed are skipped: key "Up" with alternates "Up" and "Down" and no button
  // gives Up, Down.
  for (auto& k : a->alternates)
    if (std::find(keys.begin(), keys.end(), k) == keys.end()) keys.push_back(k);
  return keys;
}

bool KeyBindings::held(const std::string& action) {
  for (auto& k : boundKeys(action))
    if (Input::getKey(k)) return true;
  return false;
}

bool KeyBindings::down(const std::string& action) {
  for (auto& k : boundKeys(action))
    if (Input::getKeyDown(k)) return true;
  return false;
}

bool KeyBindings::up(const std::string& action) {
  for (auto& k : boundKeys(action))
    if (Input::getKeyUp(k)) return true;
  return false;
}

std::string KeyBindings::rebind(const std::string& action, const std::string& key) {
  const KeyAction* a = find(action);
  if (!a) return "there is no action '" + action + "'";
  std::string k = canonicalKey(key);
  if (k.empty()) return "'" + key + "' is not a key name";
  if (k == "Escape") return "Escape is the back key and cannot be bound";
  for (auto& other : table()) {
    // The other actions of this mode are compared with their alternates included; actions of
    // different modes may share a key.
    if (other.name == action || other.mode != a->mode) continue;
    auto keys = keysOf(other.name);
    if (std::find(keys.begin(), keys.end(), k) != keys.end())
      return k + " is already bound to " + other.label + " (" + other.name + ")";
  }
  bool pad = isPadButton(k);
  std::string setting = pad ? padSettingOf(action) : settingOf(action);
  // Choosing the default removes the setting instead of storing it, so the action follows its
  // default even if that is defined anew.
  if (k == (pad ? a->defaultPad : a->defaultKey)) return Settings::forget({setting});
  return Settings::choose(setting, k);
}

std::string KeyBindings::resetAll() {
  std::vector<std::string> keys;
  for (auto& [k, v] : Settings::chosen())
    if (k.rfind("keys.", 0) == 0 || k.rfind("pad.", 0) == 0) keys.push_back(k);
  if (keys.empty()) return "";
  return Settings::forget(keys);
}

const std::vector<std::string>& KeyBindings::padButtons() {
  static const std::vector<std::string> pads = {"Pad A", "Pad X", "Pad Y", "Pad LB", "Pad RB", "Pad Start",
                                                "Pad Up", "Pad Down", "Pad Left", "Pad Right"};
  return pads;
}

bool KeyBindings::isPadButton(const std::string& key) { return key.rfind("Pad ", 0) == 0; }

std::string KeyBindings::canonicalKey(const std::string& name) {
  if (name.empty()) return "";
  // These two are missing from padButtons, so they are matched first. The result has no "Pad "
  // prefix, which makes rebind refuse it as the back key.
  if (sameName(name, "Pad B") || sameName(name, "Pad Back")) return "Escape";
  for (auto& p : padButtons())
    if (sameName(p, name)) return p;
  SDL_Keycode code = SDL_GetKeyFromName(name.c_str());
  if (code == SDLK_UNKNOWN) return "";
  if (code == SDLK_AC_BACK) return "Escape";
  const char* n = SDL_GetKeyName(code);
  return n && *n ? n : "";
}
