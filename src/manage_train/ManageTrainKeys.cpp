// Focus cycling and flipping.
#include "manage_train/ManageTrainKeys.h"

#include <algorithm>

#include "manage_train/InGameManager.h"
#include "manage_train/SignalManagerPaperTrain.h"
#include "manage_train/SwithchManager.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/ui_focus.h"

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
  if (covered || all.empty()) {
    place(nullptr);
    return;
  }
  // Tab and Return belong to the buttons' focus while it shows, and the arrows move it then.
  // Space always plays the world, and takes the keys back from the buttons.
  bool space = Input::getKeyDown("Space");
  if (space) UIFocus::clear();
  if (UIFocus::current()) {
    place(nullptr);
    return;
  }
  int n = int(all.size());
  bool next = Input::getKeyDown("Right") || Input::getKeyDown("Down");
  bool prev = Input::getKeyDown("Left") || Input::getKeyDown("Up");
  bool act = space || Input::getKeyDown("Return");
  if (focus < 0 || focus >= n) {
    // The first key only shows where the focus is.
    if (!(next || prev || act)) {
      place(nullptr);
      return;
    }
    focus = prev ? n - 1 : 0;
    place(all[size_t(focus)]);
    return;
  }
  if (next) focus = (focus + 1) % n;
  if (prev) focus = (focus + n - 1) % n;
  GameObject* target = all[size_t(focus)];
  if (act) {
    if (auto* s = target->getComponent<SignalManagerPaperTrain>()) s->OnTap();
    if (auto* s = target->getComponent<SwithchManager>()) s->OnTap();
  }
  place(target);
}

void ManageTrainKeys::describe(Describe<ManageTrainKeys>& d) {
  d.field("focusMarker", &ManageTrainKeys::focusMarker).field("focus", &ManageTrainKeys::focus, -1);
}
