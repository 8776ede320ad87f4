// Help pictures pinned to the world.
#include "manage_train/HelpPin.h"

#include "platform/input.h"
#include "platform/object.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "platform/ui_system.h"

// Converts the target's world position to screen pixels on every late update, then to the canvas's
// reference pixels, and adds the offset. Nothing is cached, so camera moves and window changes are
// followed.
void HelpPin::LateUpdate() {
  auto* rect = gameObject()->getComponent<UIRect>();
  Camera* cam = Camera::main();
  Canvas* canvas = gameObject()->getComponentInParent<Canvas>();
  if (!rect || !cam || !canvas || !target || Screen::width <= 0 || Screen::height <= 0) return;
  float scale = UILayout::canvasScale(*canvas, float(Screen::width), float(Screen::height));
  Vec2 at = cam->worldToScreenPoint(target->transform.position());
  rect->anchorMin = rect->anchorMax = Vec2(0, 0);
  // Screen x 600 at canvas scale 2 with offset 10 gives 310.
  rect->anchoredPosition = at / scale + offset;
}

void HelpPin::describe(Describe<HelpPin>& d) {
  d.field("target", &HelpPin::target).field("offset", &HelpPin::offset);
}
