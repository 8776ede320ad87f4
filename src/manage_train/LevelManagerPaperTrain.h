// A manage-train level's tally: how many trains it sends, how many were sent, how many arrived.
#pragma once
#include "platform/registry.h"

class LevelManagerPaperTrain : public Behaviour {
 public:
  static LevelManagerPaperTrain* instance;
  int total_train = 1;
  int train_count = 0;
  int Train_reached_count = 0;
  int current_level = 1;

  void Awake() override;
  void CheckForLC();
  static void describe(Describe<LevelManagerPaperTrain>& d);
};
