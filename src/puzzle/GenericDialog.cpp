// The dialog panel: found dialogs, the one shown, and its registration with the controller.
#include "puzzle/GenericDialog.h"

#include "platform/ui.h"
#include "puzzle/GameManagerBall.h"

namespace {
// Gathers the dialog objects below the panel when it awakes, then shows one of them by name. On
// awaking, the panel stretches over its parent, registers itself with the live controller and
// switches itself off, so opening a dialog takes both activating the panel and picking the dialog.
void collectTagged(GameObject* o, const std::string& tag, std::vector<GameObject*>& out) {
  for (auto* c : o->children()) {
    if (c->tag == tag) out.push_back(c);
    collectTagged(c, tag, out);
  }
}
}  // namespace

void GenericDialog::Awake() {
  if (auto* r = gameObject()->getComponent<UIRect>()) {
    r->anchorMin = Vec2(0, 0);
    r->anchorMax = Vec2(1, 1);
    r->anchoredPosition = Vec2(0, 0);
    r->sizeDelta = Vec2(0, 0);
  }
  dialogs.clear();
  collectTagged(gameObject(), "dialog", dialogs);
  if (GameManagerBall::instance) GameManagerBall::instance->genericDialog = gameObject();
  gameObject()->setActive(false);
}

void GenericDialog::OnDestroy() {
  // Only the panel still registered clears the pointer, so one that has since taken its place
  // stays registered.
  if (GameManagerBall::instance && GameManagerBall::instance->genericDialog == gameObject())
    GameManagerBall::instance->genericDialog = nullptr;
}

void GenericDialog::SetActiveDialog(const std::string& name) {
  // A name that matches no dialog switches them all off.
  for (GameObject* d : dialogs) d->setActive(d->name == name);
}

void GenericDialog::describe(Describe<GenericDialog>& d) {
  d.field("dialogs", &GenericDialog::dialogs).op("SetActiveDialog", &GenericDialog::SetActiveDialog);
}
