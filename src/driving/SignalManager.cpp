// Signal lamps.
#include "driving/SignalManager.h"

#include "driving/Peers.h"

// Lights one of two lamp objects, red from the start. ShowGreen also calls onGreenSignal on a
// CutSceneManager, if the world holds one, and does so on each call, even when already green.
void SignalManager::Start() { ShowRed(); }

void SignalManager::ShowRed() {
  if (Red) Red->setActive(true);
  if (Green) Green->setActive(false);
}

void SignalManager::ShowGreen() {
  if (Red) Red->setActive(false);
  if (Green) Green->setActive(true);
  if (Behaviour* tutorial = peers::find("CutSceneManager")) tutorial->callOperation("onGreenSignal");
}

void SignalManager::describe(Describe<SignalManager>& d) {
  d.field("Green", &SignalManager::Green)
      .field("Red", &SignalManager::Red)
      .op("ShowRed", &SignalManager::ShowRed)
      .op("ShowGreen", &SignalManager::ShowGreen);
}
