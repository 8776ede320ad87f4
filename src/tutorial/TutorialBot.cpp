// The guided drive's bot.
#include "tutorial/TutorialBot.h"

#include <algorithm>
#include <cmath>

#include "driving/TrainController.h"
#include "driving/TrainManager.h"
#include "platform/physics/rail.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "tutorial/CutSceneManager.h"

namespace {
bool showing(GameObject* o) { return o && o->activeInHierarchy(); }

Clickable* widget(GameObject* o) {
  if (!showing(o)) return nullptr;
  auto* c = o->getComponent<Clickable>();
  return c && c->isActiveAndEnabled() && c->interactable ? c : nullptr;
}

void tap(GameObject* o) {
  if (Clickable* c = widget(o)) {
    c->pointerDown();
    c->click();
    c->pointerUp();
  }
}
}  // namespace

bool TutorialBot::present() { return CutSceneManager::instance != nullptr; }

void TutorialBot::tick() {
  CutSceneManager* cs = CutSceneManager::instance;
  TrainController* tc = TrainController::instance;
  if (!cs || !tc) return;
  // The horn: held for a moment, then released, once it is asked for.
  if (heldHorn_) {
    heldHorn_->pointerUp();
    heldHorn_ = nullptr;
    hornBlown_ = true;
  } else if (!hornBlown_ && widget(cs->hornUI)) {
    heldHorn_ = widget(cs->hornUI);
    heldHorn_->pointerDown();
  }
  if (widget(cs->leftUI) && !cs->leftArrowPress) tap(cs->leftUI);
  if (widget(cs->rightUI) && !cs->rightArrowPress) tap(cs->rightUI);
  // The brake is held from its prompt until the drive takes the button away; a train that
  // comes to a stand short of the station is let roll on and braked again.
  auto* consist = TrainManager::instance ? TrainManager::instance->gameObject()->getComponent<RailConsist>() : nullptr;
  float v = consist ? std::fabs(consist->speed()) : 0;
  bool atStation = showing(cs->brakesUI) && !showing(cs->scrollBarUI) && signalPassed_;
  if (heldBrake_ && !showing(cs->brakesUI)) {
    heldBrake_->pointerUp();
    heldBrake_ = nullptr;
    signalPassed_ = true;
  } else if (heldBrake_ && atStation && v < 0.3f && Time::timeScale > 0 && ++standing_ > 60) {
    heldBrake_->pointerUp();
    heldBrake_ = nullptr;
    standing_ = 0;
    rolling_ = true;
  } else if (!heldBrake_ && widget(cs->brakesUI) && (!rolling_ || v > 3.f)) {
    heldBrake_ = widget(cs->brakesUI);
    heldBrake_->pointerDown();
    rolling_ = false;
  }
  // The lever, while it shows: up to the cruising speed and back a little above it.
  if (showing(cs->scrollBarUI) && tc->scrollbar) {
    tc->scrollbar->setValue(v * 5 > float(cruiseSpeed) ? 0.f : 1.f);
  }
  if (!giftTapped_ && widget(cs->giftBox)) {
    tap(cs->giftBox);
    giftTapped_ = true;
  }
}
