// Level tally and completion.
#include "manage_train/LevelManagerPaperTrain.h"

#include "manage_train/AddForce.h"
#include "manage_train/InGameManager.h"
#include "manage_train/SoundManagerPaperTrain.h"
#include "platform/object.h"

// Holds the counts that other components raise: spawn points add to train_count, and a train's
// last car adds to Train_reached_count before calling CheckForLC. That call opens the complete
// screen once enough trains have arrived.
LevelManagerPaperTrain* LevelManagerPaperTrain::instance = nullptr;

void LevelManagerPaperTrain::Awake() {
  becomeInstance(instance);
  AddForce::Traincrash = false;  // every level starts without a crash
}

void LevelManagerPaperTrain::CheckForLC() {
  // With a total of 3, the first two arrivals return here and the third goes on.
  if (Train_reached_count < total_train) return;
  InGameManager* ui = InGameManager::instance;
  // The complete screen opens once, and never over a crash.
  if (AddForce::Traincrash || (ui && ui->isLevelComplete)) return;
  if (ui) {
    // Set before the screen opens, so that a further call finds the level already complete.
    ui->isLevelComplete = true;
    if (ui->LevelComplete) ui->LevelComplete->setActive(true);
  }
  if (auto* sound = gameObject()->getComponent<SoundManagerPaperTrain>()) sound->LevelCompleteSound();
}

void LevelManagerPaperTrain::describe(Describe<LevelManagerPaperTrain>& d) {
  d.field("total_train", &LevelManagerPaperTrain::total_train, 1)
      .field("train_count", &LevelManagerPaperTrain::train_count, 0)
      .field("Train_reached_count", &LevelManagerPaperTrain::Train_reached_count, 0)
      .field("current_level", &LevelManagerPaperTrain::current_level, 1)
      .op("CheckForLC", &LevelManagerPaperTrain::CheckForLC);
}
