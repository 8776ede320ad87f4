// Key bindings: each mode names its actions once (name, label, default key, default gamepad
// button and fixed alternates); the player's choices live in the settings file's [keys] table
// (`brake = "B"`) and [pad] table (`brake = "Pad X"`), one action a line in the console's key
// names. Game code asks for an action, never for a key.
#pragma once
#include <string>
#include <vector>

struct KeyAction {
  std::string mode;   // "driving", ...: actions of one mode may not share a key
  std::string name;   // settings key under [keys], e.g. "brake"
  std::string label;  // what the controls list shows
  std::string defaultKey;
  std::vector<std::string> alternates;  // always on as well (arrow keys)
  std::string defaultPad;               // a gamepad button ("Pad A"), "" for none
};

class KeyBindings {
 public:
  static void define(const KeyAction& action);  // a second define of a name replaces the first
  static const std::vector<KeyAction>& actions();
  static const KeyAction* find(const std::string& name);
  static std::string keyOf(const std::string& action);  // the bound key, "" for an unknown action
  static std::string padOf(const std::string& action);  // the bound gamepad button, "" for none
  static std::vector<std::string> keysOf(const std::string& action);  // key, button and alternates
  static bool held(const std::string& action);
  static bool down(const std::string& action);
  static bool up(const std::string& action);
  // Binds an action to a key, or a gamepad button to it when `key` names one ("Pad X"), and
  // writes it to the settings file. Refused (the reason returned) for an unknown action or key
  // name, the back key, or a key or button that another action of the same mode uses.
  static std::string rebind(const std::string& action, const std::string& key);
  // Every action back to its default key and button; the [keys] and [pad] tables empty.
  static std::string resetAll();

  // The canonical name of a key as the window reports it ("b" -> "B", "space" -> "Space"), for
  // every key name SDL knows and the gamepad's buttons ("Pad A"); "" for a name nobody knows.
  // The gamepad's B and Back buttons are the back key, "Escape".
  static std::string canonicalKey(const std::string& name);
  static bool isPadButton(const std::string& key);
  static const std::vector<std::string>& padButtons();
};
