// Showing and hiding objects from button calls; keyboard shortcuts for buttons.
#include "platform/wiring.h"

#include <map>

#include "platform/colour_aid.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/object.h"
#include "platform/time.h"
#include "platform/ui_system.h"

void ActiveSwitch::SetActive(bool on) { gameObject()->setActive(on); }
void ActiveSwitch::Toggle() { gameObject()->setActive(!gameObject()->activeSelf()); }

void ActiveSwitch::describe(Describe<ActiveSwitch>& d) {
  d.op("SetActive", &ActiveSwitch::SetActive).op("Toggle", &ActiveSwitch::Toggle);
}

void KeyShortcut::Update() {
  static std::map<std::string, uint64_t> firedInFrame;
  if (action.empty() ? !Input::getKeyDown(key) : !KeyBindings::down(action)) return;
  Clickable* target = button ? button : gameObject()->getComponent<Clickable>();
  if (!UILayout::reachable(target)) return;
  const std::string& what = action.empty() ? key : action;
  auto fired = firedInFrame.find(what);
  if (fired != firedInFrame.end() && fired->second == Time::frameCount) return;
  firedInFrame[what] = Time::frameCount;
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
