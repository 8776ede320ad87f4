// Keyboard focus.
#include "platform/ui_focus.h"

#include <cmath>
#include <limits>
#include <vector>

#include "platform/input.h"
#include "platform/object.h"
#include "platform/ui.h"
#include "platform/ui_system.h"

namespace {
const GameObject* gFocus = nullptr;  // compared with live widgets only, never followed

struct Candidate {
  Clickable* c;
  Vec2 centre;
};

std::vector<Candidate> candidates() {
  std::vector<Candidate> out;
  for (const UIElement& e : UILayout::elements())
    if (e.clickable && e.clickable->gameObject() == e.object && UILayout::reachable(e.clickable))
      out.push_back({e.clickable, (e.min + e.max) * 0.5f});
  return out;
}

int indexOfFocus(const std::vector<Candidate>& list) {
  if (!gFocus) return -1;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].c->gameObject() == gFocus) return int(i);
  return -1;
}

void press(Clickable* c) {
  c->pointerDown();
  c->click();
  c->pointerUp();
}
}  // namespace

Clickable* UIFocus::current() {
  if (!gFocus) return nullptr;
  auto list = candidates();
  int i = indexOfFocus(list);
  return i < 0 ? nullptr : list[size_t(i)].c;
}

void UIFocus::clear() { gFocus = nullptr; }

void UIFocus::route() {
  if (Input::getMouseButtonDown(0)) {
    gFocus = nullptr;
    return;
  }
  bool tab = Input::getKeyDown("Tab");
  bool arrows = Input::getKeyDown("Up") || Input::getKeyDown("Down") || Input::getKeyDown("Left") || Input::getKeyDown("Right");
  bool enter = Input::getKeyDown("Return") || Input::getKeyDown("Keypad Enter");
  if (!tab && !arrows && !enter) return;
  auto list = candidates();
  if (list.empty()) return;
  int i = indexOfFocus(list);
  if (tab) {
    bool back = Input::getKey("Left Shift") || Input::getKey("Right Shift");
    int n = int(list.size());
    int next = i < 0 ? (back ? n - 1 : 0) : (i + (back ? n - 1 : 1)) % n;
    gFocus = list[size_t(next)].c->gameObject();
    return;
  }
  if (i < 0) {
    gFocus = nullptr;  // the focus shows only after Tab
    return;
  }
  Clickable* cur = list[size_t(i)].c;
  if (enter) {
    press(cur);
    return;
  }
  Vec2 dir{Input::getKeyDown("Right") ? 1.f : Input::getKeyDown("Left") ? -1.f : 0.f,
           Input::getKeyDown("Up") ? 1.f : Input::getKeyDown("Down") ? -1.f : 0.f};
  if (auto* s = dynamic_cast<Scrollbar*>(cur);
      s && dir.x != 0 && (s->direction == LeverDirection::LeftToRight || s->direction == LeverDirection::RightToLeft)) {
    float sign = s->direction == LeverDirection::LeftToRight ? 1.f : -1.f;
    s->setValue(s->value + 0.1f * dir.x * sign);
    return;
  }
  float best = std::numeric_limits<float>::max();
  int pick = -1;
  for (size_t k = 0; k < list.size(); ++k) {
    if (int(k) == i) continue;
    Vec2 d = list[k].centre - list[size_t(i)].centre;
    float along = d.x * dir.x + d.y * dir.y;
    if (along <= 1) continue;
    float across = std::fabs(d.x * dir.y - d.y * dir.x);
    float score = along + 2 * across;
    if (score < best) {
      best = score;
      pick = int(k);
    }
  }
  if (pick >= 0) gFocus = list[size_t(pick)].c->gameObject();
}
