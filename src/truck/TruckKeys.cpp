// Gear key.
#include "truck/TruckKeys.h"

#include "platform/input.h"
#include "platform/keys.h"
#include "platform/ui.h"
#include "truck/GameManager.h"

void TruckKeys::Update() {
  GameManager* gm = GameManager::instance;
  if (!gm || !KeyBindings::down("truck_gear") || !gm->_gear) return;
  Button* b = gm->_gear->value > 0.5f ? gm->forward : gm->reverse;
  if (!b || !b->isActiveAndEnabled() || !b->interactable) return;
  b->pointerDown();
  b->click();
  b->pointerUp();
}

void TruckKeys::defineKeys() { KeyBindings::define({"truck", "truck_gear", "Truck drive or reverse", "R", {}}); }
