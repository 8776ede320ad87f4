// Key names and the run-time values that every scene shares; they start afresh each app run.
#pragma once
#include <string>

class GameEnums1 {
 public:
  static std::string sTotalUnlockedLevels;
  static std::string ManageTrainTotalUnlockedLevels;
  static std::string PageCount_LevelSelection;
  static std::string RewardCount;
  static std::string RewardDay;
  static std::string ClaimDone;
  static std::string SpinDone;
  static std::string TotalBar;
  static std::string Train1;
  static std::string sSceneToBeLoaded;
  static int iCurrentLevel;
  static int iTotalLevels;
  static int i_CurrentTrainSelected;

  static void resetRunValues();  // the values of a fresh app start
};

// The scene of the driving level to play: "Level" and iCurrentLevel, which wraps to 1 first when
// it has run past the last level (it stands one past a completed level 16).
std::string currentDrivingLevelScene();
