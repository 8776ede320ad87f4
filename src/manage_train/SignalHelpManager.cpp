// Signal hint.
#include "manage_train/SignalHelpManager.h"

#include "platform/object.h"
#include "platform/physics/physics3d.h"
#include "platform/time.h"

// Shows a one-time hint when an engine enters a trigger volume, and slows the game while it is up.
// The tap that turns a signal red ends it, in SignalManagerPaperTrain::OnTap.
SignalHelpManager* SignalHelpManager::instance = nullptr;

void SignalHelpManager::Awake() { becomeInstance(instance); }

void SignalHelpManager::OnTriggerEnter(Collider* other) {
  // Only colliders with "Capsule" in their object's name set off the hint.
  if (!other || other->gameObject()->name.find("Capsule") == std::string::npos) return;
  if (greenButton) greenButton->gameObject()->setActive(true);
  if (help1) help1->setActive(false);
  Time::timeScale = 0.05f;
  // With its box disabled the volume cannot fire again.
  if (auto* box = gameObject()->getComponent<BoxCollider>()) box->setEnabled(false);
}

void SignalHelpManager::describe(Describe<SignalHelpManager>& d) {
  d.field("greenButton", &SignalHelpManager::greenButton).field("help1", &SignalHelpManager::help1);
}
