// Junction choice.
#include "driving/TurnManager.h"

#include "driving/TrackChanger.h"
#include "driving/TrainController.h"
#include "platform/object.h"
#include "platform/physics/rail.h"

namespace {
// The player's train meets a volume as one body: the enter names the engine, while the exit names
// the last car to leave, a wagon of the train whose root carries the "Engine" tag.
bool ofEngine(Collider* c) {
  if (c->gameObject()->compareTag("Engine")) return true;
  if (Rigidbody* rb = c->attachedRigidbody(); rb && rb->gameObject()->compareTag("Engine")) return true;
  RailConsist* consist = c->attachedConsist();
  return consist && consist->gameObject()->compareTag("Engine");
}
}  // namespace

void TurnManager::OnTriggerEnter(Collider* other) {
  if (ofEngine(other)) isActive = true;
}

void TurnManager::OnTriggerExit(Collider* other) {
  if (ofEngine(other)) isActive = false;
}

void TurnManager::Update() {
  if (!isActive || !_trackChanger || !TrainController::instance) return;
  int choice = TrainController::instance->turnVal;
  if ((_turn == turnmode::RIGHT && choice == 1) || (_turn == turnmode::LEFT && choice == -1))
    _trackChanger->ChangeTracks();
}

void TurnManager::describe(Describe<TurnManager>& d) {
  d.field("isActive", &TurnManager::isActive, false)
      .field("_turn", &TurnManager::_turn, turnmode::NONE)
      .field("_trackChanger", &TurnManager::_trackChanger);
}
