// Pause screen buttons.
#include "manage_train/PauseScreenScript.h"

#include "manage_train/InGameManager.h"
#include "manage_train/LevelManagerPaperTrain.h"
#include "platform/scene.h"
#include "platform/time.h"

// Carries out the pause screen's choices by button name; an unknown name does nothing. Resume is
// left to InGameManager, while Retry and Home clear the pause themselves and load a scene.
void PauseScreenScript::OnButtonClick(const std::string& BtnName) {
  if (BtnName == "Resume") {
    if (InGameManager::instance) InGameManager::instance->ResumeGame();
  } else if (BtnName == "Retry") {
    // The time scale and the pause flag are static and do not belong to the scene, so both are
    // reset before the load.
    Time::timeScale = 1;
    InGameManager::isGamePaused = false;
    // Without a level manager, Retry falls back to level 1.
    int level = LevelManagerPaperTrain::instance ? LevelManagerPaperTrain::instance->current_level : 1;
    World::loadScene("ManageTrain_Level" + std::to_string(level));
  } else if (BtnName == "Home") {
    Time::timeScale = 1;
    InGameManager::isGamePaused = false;
    World::loadScene("Menu");
  }
}

void PauseScreenScript::describe(Describe<PauseScreenScript>& d) {
  d.op("OnButtonClick", &PauseScreenScript::OnButtonClick);
}
