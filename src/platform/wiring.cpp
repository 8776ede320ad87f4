// Showing and hiding objects from button calls; keyboard shortcuts for buttons.
#include "platform/wiring.h"

#include <map>
#include <utility>

#include "platform/colour_aid.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/object.h"
#include "platform/time.h"
#include "platform/ui_system.h"

// Lets scene buttons switch their object on and off, and lets a key press stand in for a tap on a
// button. Each frame a shortcut checks its key, then whether its button can be reached, then
// claims the key in a table shared by all shortcuts, and only then clicks.
void ActiveSwitch::SetActive(bool on) { gameObject()->setActive(on); }
void ActiveSwitch::Toggle() { gameObject()->setActive(!gameObject()->activeSelf()); }

void ActiveSwitch::describe(Describe<ActiveSwitch>& d) {
  d.op("SetActive", &ActiveSwitch::SetActive).op("Toggle", &ActiveSwitch::Toggle);
}

namespace {
using Frame = std::pair<uint64_t, uint64_t>;  // (clock resets, frame)
std::map<std::string, Frame>& firedInFrame() {
  static std::map<std::string, Frame> fired;
  return fired;
}
}  // namespace

bool KeyShortcut::claim(const std::string& keyOrAction) {
  const Frame now{Time::resets, Time::frameCount};
  auto [at, fresh] = firedInFrame().try_emplace(keyOrAction, now);
  // An entry left from an earlier frame does not block: after a claim in frame 120, a second one
  // in 120 fails and one in 121 succeeds.
  if (!fresh && at->second == now) return false;
  at->second = now;
  return true;
}

void KeyShortcut::Update() {
  if (action.empty() ? !Input::getKeyDown(key) : !KeyBindings::down(action)) return;
  Clickable* target = button ? button : gameObject()->getComponent<Clickable>();
  if (!UILayout::reachable(target)) return;
  // Claimed after the reach check, so a shortcut whose button is covered does not use up the key
  // for another.
  if (!claim(action.empty() ? key : action)) return;
  target->pointerDown();
  target->click();
  target->pointerUp();
}

void KeyShortcut::describe(Describe<KeyShortcut>& d) {
  d.field("key", &KeyShortcut::key, std::string("Escape"))
      .field("action", &KeyShortcut::action)
      .field("button", &KeyShortcut::button);
}

void registerWiringComponents() {
  auto& r = ComponentRegistry::get();
  r.add<ActiveSwitch>("ActiveSwitch");
  r.add<KeyShortcut>("KeyShortcut");
  r.add<ColourBlindMarks>("ColourBlindMarks");
}
