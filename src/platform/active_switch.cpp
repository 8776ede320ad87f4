// Showing and hiding objects from button calls.
#include "platform/active_switch.h"

#include "platform/object.h"

// Sets or inverts the active flag of the object carrying the component, and offers both calls to
// scenes as the operations SetActive and Toggle.
void ActiveSwitch::SetActive(bool on) { gameObject()->setActive(on); }
void ActiveSwitch::Toggle() { gameObject()->setActive(!gameObject()->activeSelf()); }

void ActiveSwitch::describe(Describe<ActiveSwitch>& d) {
  d.op("SetActive", &ActiveSwitch::SetActive).op("Toggle", &ActiveSwitch::Toggle);
}

void registerActiveSwitch() { ComponentRegistry::get().add<ActiveSwitch>("ActiveSwitch"); }
