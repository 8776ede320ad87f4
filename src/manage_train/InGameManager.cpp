// Overlay buttons, pause and resume, the back key.
#include "manage_train/InGameManager.h"

#include "manage_train/AddForce.h"
#include "manage_train/LevelManagerPaperTrain.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/time.h"

// Keeps the pause state and the overlay in step with the level. Update refreshes the tally and
// turns the back key into pause or resume, while OnButtonClick handles the pause and boost
// buttons. All of them act on the global Time::timeScale, and levelOver shuts them off once the
// level is won or crashed.
InGameManager* InGameManager::instance = nullptr;
bool InGameManager::isGamePaused = false;

// isGamePaused is static and outlives the scene, so it is cleared here for a level left while
// paused.
void InGameManager::Awake() {
  becomeInstance(instance);
  isGamePaused = false;
  for (GameObject* screen : {Pause, LevelComplete, LevelFail})
    if (screen) screen->setActive(false);
}

// The method is called by name, so the string must match the op in describe.
void InGameManager::Start() { invoke("DisplayLevelNumber", 1.f); }

void InGameManager::DisplayLevelNumber() {
  if (LevelCounterTxt && LevelManagerPaperTrain::instance)
    LevelCounterTxt->text = "Level - " + std::to_string(LevelManagerPaperTrain::instance->current_level);
}

// A win is flagged on this object, a crash in the static flag shared by all cars.
bool InGameManager::levelOver() const { return isLevelComplete || AddForce::Traincrash; }

void InGameManager::Update() {
  // Two arrivals out of five read "2/5".
  if (LevelManagerPaperTrain* lm = LevelManagerPaperTrain::instance; lm && TrainsTxt)
    TrainsTxt->text = std::to_string(lm->Train_reached_count) + "/" + std::to_string(lm->total_train);
  if (Input::backPressed() && !levelOver()) {
    if (isGamePaused)
      ResumeGame();
    else
      PauseGame();
  }
}

// Without a level manager the level counts as 0, which has no pictures. HelpArrow serves both
// level 1 and level 3.
std::vector<GameObject*> InGameManager::helpPictures() const {
  int level = LevelManagerPaperTrain::instance ? LevelManagerPaperTrain::instance->current_level : 0;
  if (level == 1) return {Help1, Help2, HelpArrow, Help4, HelpArrow1};
  if (level == 3) return {Help3, HelpArrow};
  return {};
}

void InGameManager::showHelp(bool on) {
  for (GameObject* o : helpPictures())
    if (o) o->setActive(on);
}

void InGameManager::PauseGame() {
  // The result screens stand over the world: pausing under them would leave the next scene
  // frozen, since their buttons do not resume.
  if (levelOver()) return;
  if (Pause) Pause->setActive(true);
  showHelp(false);
  // Cars move by Speed times deltaTime, so a time scale of 0 holds them without touching their
  // TrainStart flags.
  Time::timeScale = 0;
  isGamePaused = true;
}

void InGameManager::ResumeGame() {
  // Goes back to 1, not to the scale before the pause: a boost of 1.5 held at that moment is
  // dropped.
  Time::timeScale = 1;
  isGamePaused = false;
  if (Pause) Pause->setActive(false);
  showHelp(true);
}

void InGameManager::OnButtonClick(const std::string& BtnName) {
  if (BtnName == "Pause") {
    PauseGame();
  } else if (BtnName == "BoostPressed") {
    // Boost while paused would unfreeze the game behind the pause screen.
    if (!isGamePaused && !levelOver()) Time::timeScale = 1.5f;
  } else if (BtnName == "BoostReleased") {
    // Letting go of boost after pausing must not lift the scale from 0 to 1, hence the same guard
    // as on the press.
    if (!isGamePaused && !levelOver()) Time::timeScale = 1;
  }
}

void InGameManager::describe(Describe<InGameManager>& d) {
  d.field("Pause", &InGameManager::Pause)
      .field("LevelComplete", &InGameManager::LevelComplete)
      .field("LevelFail", &InGameManager::LevelFail)
      .field("isLevelComplete", &InGameManager::isLevelComplete, false)
      .field("TrainsTxt", &InGameManager::TrainsTxt)
      .field("LevelCounterTxt", &InGameManager::LevelCounterTxt)
      .field("Help1", &InGameManager::Help1)
      .field("Help2", &InGameManager::Help2)
      .field("Help3", &InGameManager::Help3)
      .field("HelpArrow", &InGameManager::HelpArrow)
      .field("Help4", &InGameManager::Help4)
      .field("HelpArrow1", &InGameManager::HelpArrow1)
      .op("OnButtonClick", &InGameManager::OnButtonClick)
      .op("DisplayLevelNumber", &InGameManager::DisplayLevelNumber);
}
