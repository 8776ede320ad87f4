// Focus cycling and flipping.
#include "manage_train/ManageTrainKeys.h"

#include <algorithm>

#include "manage_train/InGameManager.h"
#include "manage_train/SignalManagerPaperTrain.h"
#include "manage_train/SwithchManager.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/object.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "platform/ui_focus.h"
#include "platform/ui_system.h"

std::vector<GameObject*> ManageTrainKeys::targets() const {
  std::vector<GameObject*> out;
  for (auto* s : World::findObjectsOfType<SignalManagerPaperTrain>()) out.push_back(s->gameObject());
  for (auto* s : World::findObjectsOfType<SwithchManager>()) out.push_back(s->gameObject());
  Camera* cam = Camera::main();
  auto key = [cam](GameObject* o) {
    Vec3 p = o->transform.position();
    if (!cam) return std::make_pair(p.x, -p.z);
    Vec2 s = cam->worldToScreenPoint(p);
    return std::make_pair(s.x, -s.y);
  };
  std::stable_sort(out.begin(), out.end(), [&](GameObject* a, GameObject* b) { return key(a) < key(b); });
  return out;
}

void ManageTrainKeys::place(GameObject* target) {
  if (!focusMarker) return;
  focusMarker->setActive(target != nullptr);
  if (target) focusMarker->transform.setPosition(target->transform.position() + Vec3(0, 0.05f, 0));
}

void ManageTrainKeys::Update() {
  InGameManager* ui = InGameManager::instance;
  bool covered = InGameManager::isGamePaused || (ui && ui->levelOver());
  std::vector<GameObject*> all = targets();
  holdBoost(!covered && KeyBindings::held("signal_boost"));
  if (covered || all.empty()) {
    place(nullptr);
    return;
  }
  UIFocus::claimPad();
  int n = int(all.size());
  if (KeyBindings::down("signal_next")) focus = (focus + 1) % n;
  if (KeyBindings::down("signal_previous")) focus = focus < 0 ? n - 1 : (focus + n - 1) % n;
  if (focus >= n) focus = n - 1;
  if (focus < 0) {
    place(nullptr);
    return;
  }
  GameObject* target = all[size_t(focus)];
  if (KeyBindings::down("signal_flip")) {
    if (auto* s = target->getComponent<SignalManagerPaperTrain>()) s->OnTap();
    if (auto* s = target->getComponent<SwithchManager>()) s->OnTap();
  }
  place(target);
}

void ManageTrainKeys::holdBoost(bool on) {
  if (on && !heldBoost_) {
    for (Clickable* c : World::findObjectsOfType<Clickable>())
      if (c->gameObject()->name == boostButton && UILayout::reachable(c)) heldBoost_ = c;
    if (heldBoost_) heldBoost_->pointerDown();
  } else if (!on && heldBoost_) {
    if (!heldBoost_->gameObject()->destroyed()) heldBoost_->pointerUp();
    heldBoost_ = nullptr;
  }
}

void ManageTrainKeys::OnDisable() { holdBoost(false); }

void ManageTrainKeys::defineKeys() {
  const KeyAction actions[] = {
      {"manage_train", "signal_next", "Next signal or switch", "Right", {"Tab"}, "Pad Right"},
      {"manage_train", "signal_previous", "Previous signal or switch", "Left", {}, "Pad Left"},
      {"manage_train", "signal_flip", "Flip signal or switch", "Space", {"Return"}, "Pad A"},
      {"manage_train", "signal_boost", "Boost (hold)", "B", {}, "Pad RB"},
  };
  for (auto& a : actions) KeyBindings::define(a);
}

void ManageTrainKeys::describe(Describe<ManageTrainKeys>& d) {
  d.field("focusMarker", &ManageTrainKeys::focusMarker)
      .field("boostButton", &ManageTrainKeys::boostButton, std::string("Boost"))
      .field("focus", &ManageTrainKeys::focus, -1);
}
