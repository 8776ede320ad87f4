// The in-level overlay of a manage-train level: the tally, the level label, pause, the back
// key, boost and the help pictures of the first levels.
#pragma once
#include <string>
#include <vector>

#include "platform/registry.h"
#include "platform/ui.h"

class InGameManager : public Behaviour {
 public:
  static InGameManager* instance;
  static bool isGamePaused;

  GameObject* Pause = nullptr;
  GameObject* LevelComplete = nullptr;
  GameObject* LevelFail = nullptr;
  bool isLevelComplete = false;
  Text* TrainsTxt = nullptr;
  Text* LevelCounterTxt = nullptr;
  GameObject* Help1 = nullptr;
  GameObject* Help2 = nullptr;
  GameObject* Help3 = nullptr;
  GameObject* HelpArrow = nullptr;
  GameObject* Help4 = nullptr;
  GameObject* HelpArrow1 = nullptr;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnButtonClick(const std::string& BtnName);
  void DisplayLevelNumber();
  void PauseGame();
  void ResumeGame();
  // The level has ended: won, or lost in a crash.
  bool levelOver() const;
  // The help pictures of levels 1 and 3: hidden under the pause and the result screens.
  void showHelp(bool on);
  static void describe(Describe<InGameManager>& d);

 private:
  std::vector<GameObject*> helpPictures() const;
};
