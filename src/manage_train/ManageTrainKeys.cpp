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

// Turns the level's signals and switches into a list that keys can step through, and keeps a
// marker on the chosen one. Update rebuilds the list each frame, so focus is a position in the
// screen order and not a tie to one object. The list runs by rising screen x, with the larger y
// first at equal x; without a camera, world x and z stand in. Flipping goes through the targets'
// own OnTap, and the boost key presses and releases an ordinary on-screen button.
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

// Null hides the marker. Otherwise it sits 0.05 above the target's origin.
void ManageTrainKeys::place(GameObject* target) {
  if (!focusMarker) return;
  focusMarker->setActive(target != nullptr);
  if (target) focusMarker->transform.setPosition(target->transform.position() + Vec3(0, 0.05f, 0));
}

void ManageTrainKeys::Update() {
  InGameManager* ui = InGameManager::instance;
  bool covered = InGameManager::isGamePaused || (ui && ui->levelOver());
  std::vector<GameObject*> all = targets();
  // This comes before the early returns, so a boost held when a pause or result screen appears is
  // released in that same frame.
  holdBoost(!covered && KeyBindings::held("signal_boost"));
  if (covered || all.empty()) {
    place(nullptr);
    return;
  }
  UIFocus::claimPad();
  // Tab shows the buttons' focus, as on every screen: while it shows, the arrow keys and Return
  // are the buttons'. The flip key takes the keys back to the signals and switches.
  bool flip = KeyBindings::down("signal_flip");
  if (UIFocus::current()) {
    if (!flip) {
      place(nullptr);
      return;
    }
    UIFocus::clear();
    // The press that takes the keys back is used up here, so it does not also flip a signal. A
    // first-time focus becomes 0, which lets the code below show the marker at once.
    flip = false;
    if (focus < 0) focus = 0;
  }
  int n = int(all.size());
  bool next = KeyBindings::down("signal_next"), prev = KeyBindings::down("signal_previous");
  if (focus < 0 || focus >= n) {
    // The first key only shows where the focus is.
    if (!(next || prev || flip)) {
      place(nullptr);
      return;
    }
    // Previous enters the list from its far end, next and flip from its start: with 5 targets that
    // is index 4 or 0.
    focus = prev ? n - 1 : 0;
    place(all[size_t(focus)]);
    return;
  }
  if (next) focus = (focus + 1) % n;
  // Adding n before the remainder keeps the index from going negative: with 4 targets, 0 steps
  // back to 3.
  if (prev) focus = (focus + n - 1) % n;
  GameObject* target = all[size_t(focus)];
  if (flip) {
    if (auto* s = target->getComponent<SignalManagerPaperTrain>()) s->OnTap();
    if (auto* s = target->getComponent<SwithchManager>()) s->OnTap();
  }
  place(target);
}

void ManageTrainKeys::holdBoost(bool on) {
  if (on && !heldBoost_) {
    // The button is looked up once per press and remembered, so the release goes to the one that
    // was pressed. If none is reachable, heldBoost_ stays null and the search repeats each frame
    // while the key is held.
    for (Clickable* c : World::findObjectsOfType<Clickable>())
      if (c->gameObject()->name == boostButton && UILayout::reachable(c)) heldBoost_ = c;
    if (heldBoost_) heldBoost_->pointerDown();
  } else if (!on && heldBoost_) {
    if (!heldBoost_->gameObject()->destroyed()) heldBoost_->pointerUp();
    heldBoost_ = nullptr;
  }
}

// Update does the releasing while the component runs; once it is disabled, the button would
// otherwise stay pressed.
void ManageTrainKeys::OnDisable() { holdBoost(false); }

void ManageTrainKeys::defineKeys() {
  const KeyAction actions[] = {
      {"manage_train", "signal_next", "Next signal or switch", "Right", {"Down"}, "Pad Right"},
      {"manage_train", "signal_previous", "Previous signal or switch", "Left", {"Up"}, "Pad Left"},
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
