// Keyboard and gamepad focus.
#include "platform/ui_focus.h"

#include <algorithm>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/input.h"
#include "platform/object.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "platform/ui_system.h"

namespace {
const GameObject* gFocus = nullptr;  // compared with live widgets only, never followed
bool gClaim = false;                 // claimed during this frame, for the next routing
bool gClaimed = false;               // the claim the last routing went by

// The left stick as a direction press: once when it leaves the middle, then repeated while held.
struct Stick {
  Vec2 dir{0};
  float held = 0, nextRepeat = 0;
} gStick;

Vec2 stickPress() {
  float h = Input::axis("Horizontal"), v = Input::axis("Vertical");
  Vec2 d(0);
  if (std::fabs(h) > 0.5f || std::fabs(v) > 0.5f) d = std::fabs(h) > std::fabs(v) ? Vec2(h > 0 ? 1 : -1, 0) : Vec2(0, v > 0 ? 1 : -1);
  if (d != gStick.dir) {
    gStick = {d, 0, 0.45f};
    return d;
  }
  if (d == Vec2(0)) return d;
  gStick.held += Time::unscaledDeltaTime;
  if (gStick.held < gStick.nextRepeat) return Vec2(0);
  gStick.nextRepeat += 0.15f;
  return d;
}

struct Candidate {
  Clickable* c;
  Vec2 centre;
  Vec2 min, max;
};

std::vector<Candidate> candidates() {
  std::vector<Candidate> out;
  for (const UIElement& e : UILayout::elements())
    if (e.clickable && e.clickable->gameObject() == e.object && UILayout::reachable(e.clickable))
      out.push_back({e.clickable, (e.min + e.max) * 0.5f, e.min, e.max});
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

// The widgets of a list row, the row itself first when it is one, in hierarchy order.
void widgetsOf(GameObject* o, std::vector<GameObject*>& out) {
  if (!o->activeSelf()) return;
  if (o->getComponent<Clickable>()) out.push_back(o);
  for (GameObject* c : o->children()) widgetsOf(c, out);
}

// Up or down from a row of a scroll list goes to the next row, scrolling it into view; false
// when the focus is in no list or at its end, so that it leaves the list as usual.
bool stepInList(Clickable* cur, float dy) {
  if (dy == 0) return false;
  GameObject* rowOf = nullptr;
  ScrollList* list = nullptr;
  for (GameObject* o = cur->gameObject(); o && !list; o = o->parent()) {
    if (o->parent())
      if (auto* l = o->parent()->getComponent<ScrollList>(); l && l->isActiveAndEnabled()) {
        list = l;
        rowOf = o;
      }
  }
  if (!list) return false;
  auto rows = list->rows();
  int i = 0;
  while (i < int(rows.size()) && rows[size_t(i)] != rowOf) ++i;
  if (i == int(rows.size())) return false;
  int step = dy < 0 ? 1 : -1;
  // The next row that holds a widget (headings between groups hold none, and are passed).
  std::vector<GameObject*> here, there;
  widgetsOf(rows[size_t(i)], here);
  int next = i + step;
  for (; next >= 0 && next < int(rows.size()); next += step) {
    widgetsOf(rows[size_t(next)], there);
    if (!there.empty()) break;
  }
  if (there.empty()) return false;
  // Keep the column: the widget of the next row in the place the focused one has in its row.
  size_t col = 0;
  while (col < here.size() && here[col] != cur->gameObject()) ++col;
  GameObject* target = there[std::min(col < here.size() ? col : 0, there.size() - 1)];
  // Going up, a heading just above comes into view with the row under it.
  list->reveal(next);
  if (step < 0 && next > 0) {
    std::vector<GameObject*> above;
    widgetsOf(rows[size_t(next - 1)], above);
    if (above.empty()) list->reveal(next - 1);
  }
  gFocus = target;
  return true;
}
}  // namespace

Clickable* UIFocus::current() {
  if (!gFocus) return nullptr;
  auto list = candidates();
  int i = indexOfFocus(list);
  return i < 0 ? nullptr : list[size_t(i)].c;
}

void UIFocus::clear() {
  gFocus = nullptr;
  gClaim = gClaimed = false;
  gStick = {};
}

void UIFocus::claimPad() { gClaim = true; }
bool UIFocus::padClaimed() { return gClaimed; }

void UIFocus::route() {
  gClaimed = gClaim;
  gClaim = false;
  Vec2 stick = stickPress();
  if (Input::getMouseButtonDown(0)) {
    gFocus = nullptr;
    return;
  }
  bool tab = Input::getKeyDown("Tab");
  Vec2 keys{Input::getKeyDown("Right") ? 1.f : Input::getKeyDown("Left") ? -1.f : 0.f,
            Input::getKeyDown("Up") ? 1.f : Input::getKeyDown("Down") ? -1.f : 0.f};
  bool enter = Input::getKeyDown("Return") || Input::getKeyDown("Keypad Enter");
  Vec2 pad(0);
  bool padA = false;
  if (!gClaimed) {
    pad = Vec2(Input::getKeyDown("Pad Right") ? 1.f : Input::getKeyDown("Pad Left") ? -1.f : 0.f,
               Input::getKeyDown("Pad Up") ? 1.f : Input::getKeyDown("Pad Down") ? -1.f : 0.f);
    if (pad == Vec2(0)) pad = stick;
    padA = Input::getKeyDown("Pad A");
  }
  Vec2 dir = keys != Vec2(0) ? keys : pad;
  if (!tab && dir == Vec2(0) && !enter && !padA) return;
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
    gFocus = nullptr;
    // Off a screen in play, a direction or A shows the focus on the widget marked to take it
    // first, else on the first widget.
    if (!gClaimed && (dir != Vec2(0) || padA)) {
      auto first = std::find_if(list.begin(), list.end(), [](const Candidate& k) { return k.c->focusFirst; });
      gFocus = (first != list.end() ? *first : list[0]).c->gameObject();
      if (padA) Input::consumeKey("Pad A");
    }
    return;
  }
  Clickable* cur = list[size_t(i)].c;
  if (enter || padA) {
    // The press belongs to the widget: the game does not also see the key (A is a brake in play).
    Input::consumeKey(padA ? "Pad A" : Input::getKeyDown("Return") ? "Return" : "Keypad Enter");
    press(cur);
    return;
  }
  if (auto* s = dynamic_cast<Scrollbar*>(cur);
      s && dir.x != 0 && (s->direction == LeverDirection::LeftToRight || s->direction == LeverDirection::RightToLeft)) {
    float sign = s->direction == LeverDirection::LeftToRight ? 1.f : -1.f;
    s->setValue(s->value + 0.1f * dir.x * sign);
    return;
  }
  if (auto* s = dynamic_cast<Slider*>(cur)) {
    float along = s->horizontal() ? dir.x : dir.y;
    if (along != 0) {
      bool back = s->direction == LeverDirection::RightToLeft || s->direction == LeverDirection::TopToBottom;
      s->nudge(int(back ? -along : along));
      return;
    }
  }
  if (stepInList(cur, dir.y)) return;
  float best = std::numeric_limits<float>::max();
  int pick = -1;
  const Candidate& here = list[size_t(i)];
  for (size_t k = 0; k < list.size(); ++k) {
    if (int(k) == i) continue;
    Vec2 d = list[k].centre - here.centre;
    float along = d.x * dir.x + d.y * dir.y;
    if (along <= 1) continue;
    // How far aside it lies: the gap between the two widgets' spans across the move, so that
    // one in line with the focused widget (a switch at the right end of a wide slider's column)
    // is not passed over for one whose centre happens to line up.
    int a = dir.x != 0 ? 1 : 0;
    float across = std::max(0.f, std::max(list[k].min[a] - here.max[a], here.min[a] - list[k].max[a]));
    float score = along + 2 * across;
    if (score < best) {
      best = score;
      pick = int(k);
    }
  }
  if (pick >= 0) gFocus = list[size_t(pick)].c->gameObject();
}
