// Junction choice.
#include "driving/TurnManager.h"

#include "driving/TrackChanger.h"
#include "driving/TrainController.h"

void TurnManager::OnTriggerEnter(Collider* other) {
  if (other->gameObject()->compareTag("Engine")) isActive = true;
}

void TurnManager::OnTriggerExit(Collider* other) {
  if (other->gameObject()->compareTag("Engine")) isActive = false;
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
