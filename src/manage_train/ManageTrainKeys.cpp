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
  int n = int(all.size());
  if (Input::getKeyDown("Tab") || Input::getKeyDown("Right")) focus = (focus + 1) % n;
  if (Input::getKeyDown("Left")) focus = focus < 0 ? n - 1 : (focus + n - 1) % n;
  if (focus >= n) focus = n - 1;
  if (focus < 0) {
    place(nullptr);
    return;
  }
  GameObject* target = all[size_t(focus)];
  if (Input::getKeyDown("Space") || Input::getKeyDown("Return")) {
    if (auto* s = target->getComponent<SignalManagerPaperTrain>()) s->OnTap();
    if (auto* s = target->getComponent<SwithchManager>()) s->OnTap();
  }
  place(target);
}

void ManageTrainKeys::describe(Describe<ManageTrainKeys>& d) {
  d.field("focusMarker", &ManageTrainKeys::focusMarker).field("focus", &ManageTrainKeys::focus, -1);
}
