// Gear key.
#include "truck/TruckKeys.h"

#include "platform/input.h"
#include "platform/keys.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "platform/ui_focus.h"
#include "truck/GameManager.h"

// Gives the pad to the driving while the controls are in use, then turns the gear key into a press
// of an on-screen button. The key is asked for by the id "truck_gear", which defineKeys registers,
// so the two spellings must agree.
void TruckKeys::Update() {
  GameManager* gm = GameManager::instance;
  if (!gm) return;
  // Driving with no panel over the controls: the gamepad drives; under a panel it works the panel.
  if (gm->gameplay_panel && gm->gameplay_panel->activeInHierarchy() && !gm->paused() && !gm->isGameOver &&
      Time::timeScale > 0.5f)
    UIFocus::claimPad();
  if (!KeyBindings::down("truck_gear") || !gm->_gear) return;
  // One key toggles: a gear value above 0.5 picks the forward button, otherwise the reverse one.
  Button* b = gm->_gear->value > 0.5f ? gm->forward : gm->reverse;
  // The key can do no more than the button: if that is hidden, disabled or not interactable, the
  // press is dropped.
  if (!b || !b->isActiveAndEnabled() || !b->interactable) return;
  b->pointerDown();
  b->click();
  b->pointerUp();
}

void TruckKeys::defineKeys() {
  const KeyAction actions[] = {
      {"truck", "truck_throttle", "Truck accelerate", "W", {"Up"}, "Pad A"},
      {"truck", "truck_brake", "Truck brake", "S", {"Down", "Space"}, "Pad X"},
      {"truck", "truck_left", "Truck steer left", "A", {"Left"}, "Pad Left"},
      {"truck", "truck_right", "Truck steer right", "D", {"Right"}, "Pad Right"},
      {"truck", "truck_gear", "Truck drive or reverse", "R", {}, "Pad Y"},
      {"truck", "truck_horn", "Truck horn", "H", {}, "Pad LB"},
      {"truck", "truck_hazard", "Truck hazard lamps", "E", {}, "Pad RB"},
      {"truck", "truck_steering", "Truck steering mode", "T", {}, ""},
  };
  for (auto& a : actions) KeyBindings::define(a);
}
