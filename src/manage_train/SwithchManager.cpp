// Switch taps.
#include "manage_train/SwithchManager.h"

#include "manage_train/SwitchCollision.h"
#include "platform/object.h"
#include "platform/physics/physics3d.h"
#include "platform/render.h"

namespace {
// Opens one of two track branches at a time by enabling its collider and activating its renderer's
// whole object while the other's are turned off. Start puts the switch on branch 1, and each
// accepted OnTap swaps the branches and the colour. Unset track or renderer pointers are skipped.
void showRender(MeshRenderer* r, bool on) {
  if (r) r->gameObject()->setActive(on);
}
void enable(MeshCollider* c, bool on) {
  if (c) c->setEnabled(on);
}
}  // namespace

void SwithchManager::Start() {
  // Overwrites whatever value isSwitch had, so that flag, colour and colliders agree from the
  // start.
  isSwitch = true;
  setColor(Color(1, 0, 0, 1));
  enable(track1, true);
  showRender(track1_render, true);
  enable(track2, false);
  showRender(track2_render, false);
}

void SwithchManager::setColor(const Color& c) {
  if (auto* r = gameObject()->getComponent<MeshRenderer>()) r->color = c;
}

void SwithchManager::OnTap() {
  // An ignored tap leaves Help showing as well.
  if (SwitchCollision::inStay) return;
  if (Help) Help->setActive(false);
  if (isSwitch) {
    setColor(Color(0, 1, 0, 1));
    isSwitch = false;
    enable(track1, false);
    enable(track2, true);
    showRender(track2_render, true);
    showRender(track1_render, false);
  } else {
    setColor(Color(1, 0, 0, 1));
    isSwitch = true;
    enable(track1, true);
    showRender(track1_render, true);
    showRender(track2_render, false);
    enable(track2, false);
  }
}

void SwithchManager::describe(Describe<SwithchManager>& d) {
  d.field("track1", &SwithchManager::track1)
      .field("track2", &SwithchManager::track2)
      .field("track1_render", &SwithchManager::track1_render)
      .field("track2_render", &SwithchManager::track2_render)
      .field("isSwitch", &SwithchManager::isSwitch, true)
      .field("Help", &SwithchManager::Help)
      .op("OnTap", &SwithchManager::OnTap);
}
