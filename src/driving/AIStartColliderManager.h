// The start marker of a waypoint train: a trigger volume tagged "AI_Start" on the player's line;
// the player's train starts `_Train` when it enters (the train's trigger handling does it).
#pragma once
#include "driving/AITrainMovement.h"
#include "platform/registry.h"

class AIStartColliderManager : public Behaviour {
 public:
  AITrainMovement* _Train = nullptr;
  static void describe(Describe<AIStartColliderManager>& d) { d.field("_Train", &AIStartColliderManager::_Train); }
};
