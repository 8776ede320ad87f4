// Initial values of the shared run-time state.
#include "core/GameEnums1.h"

// Holds the shared names and run-time values as plain statics, so they outlive scene changes.
// GameManager1 uses TotalBar and Train1 as storage keys: changing their text would cut the game
// off from values already stored.
std::string GameEnums1::sTotalUnlockedLevels = "UnloackedLevelsCount";
std::string GameEnums1::ManageTrainTotalUnlockedLevels = "ManageTrainUnloackedLevelsCount";
std::string GameEnums1::PageCount_LevelSelection = "PageCount_LevelSelection";
std::string GameEnums1::RewardCount = "RewardCount";
std::string GameEnums1::RewardDay = "RewardDay";
std::string GameEnums1::ClaimDone = "ClaimDone";
std::string GameEnums1::SpinDone = "SpinDone";
std::string GameEnums1::TotalBar = "TotalBar";
std::string GameEnums1::Train1 = "Train1";
std::string GameEnums1::sSceneToBeLoaded = "Menu";
int GameEnums1::iCurrentLevel = 1;
int GameEnums1::iTotalLevels = 16;
int GameEnums1::i_CurrentTrainSelected = 0;

std::string currentDrivingLevelScene() {
  // The wrap is written back to the shared value: 17 with 16 levels becomes 1 and gives "Level1".
  if (GameEnums1::iCurrentLevel > GameEnums1::iTotalLevels || GameEnums1::iCurrentLevel < 1) GameEnums1::iCurrentLevel = 1;
  return "Level" + std::to_string(GameEnums1::iCurrentLevel);
}

// Repeats the initial values above, so change both together.
void GameEnums1::resetRunValues() {
  sSceneToBeLoaded = "Menu";
  iCurrentLevel = 1;
  iTotalLevels = 16;
  i_CurrentTrainSelected = 0;
}
