// Scene wiring helpers: buttons that show or hide an object, and keys that press a button
// (Escape for a screen's back button or a pop-up's close button).
#pragma once
#include <string>

#include "platform/registry.h"
#include "platform/ui.h"

// Shows, hides or flips the object that carries it, as a scene's button calls name it.
class ActiveSwitch : public Behaviour {
 public:
  void SetActive(bool on);
  void Toggle();
  static void describe(Describe<ActiveSwitch>& d);
};

// Presses `button` (the button on the same object when unset) when `key` goes down (the keys of
// `action` of the key-binding service, when it names one, so that the player can rebind it), but only
// while a player could tap it: shown, interactable and not covered by a panel above it. One
// shortcut of a key fires a frame, so closing a pop-up does not also leave the screen.
class KeyShortcut : public Behaviour {
 public:
  std::string key = "Escape";
  std::string action;
  Clickable* button = nullptr;
  void Update() override;
  static void describe(Describe<KeyShortcut>& d);
  // Takes the key (or action) for this frame, as a shortcut does when it fires: false when a
  // shortcut or another caller already took it. Code that answers a key itself claims it first,
  // so that a pop-up it opens is not closed again by its own shortcut in the same frame.
  static bool claim(const std::string& keyOrAction);
};

void registerWiringComponents();
