// Signal release by passing traffic.
#include "driving/GreenSignalEnabler.h"

#include "driving/SignalManager.h"

// Turns the linked signal green when a collider tagged Obstacle enters; other colliders and an
// unset _signal do nothing.
void GreenSignalEnabler::OnTriggerEnter(Collider* other) {
  if (other->gameObject()->compareTag("Obstacle") && _signal) _signal->ShowGreen();
}

void GreenSignalEnabler::describe(Describe<GreenSignalEnabler>& d) { d.field("_signal", &GreenSignalEnabler::_signal); }
