// Mode selection scene changes.
#include "frontend/ModeSelectionScript.h"

#include "platform/ads.h"
#include "platform/scene.h"

// Asks for a top banner as the scene starts, then turns a button press into a scene load.
void ModeSelectionScript::Start() { Ads::loadBanner(BannerPosition::Top); }
void ModeSelectionScript::goToTrainSelectionPage() { World::loadScene("TrainSelection"); }
void ModeSelectionScript::goToManageTrainLevelSelection() { World::loadScene("ManageTrainLevelSelection"); }
// Loads "MainMenu", which is a different scene from the "Menu" that the back button loads.
void ModeSelectionScript::goToTruckGame() { World::loadScene("MainMenu"); }
void ModeSelectionScript::backBtnPressed() { World::loadScene("Menu"); }

// Callers find these methods by the given strings, so a renamed string breaks them.
void ModeSelectionScript::describe(Describe<ModeSelectionScript>& d) {
  d.op("goToTrainSelectionPage", &ModeSelectionScript::goToTrainSelectionPage)
      .op("goToManageTrainLevelSelection", &ModeSelectionScript::goToManageTrainLevelSelection)
      .op("goToTruckGame", &ModeSelectionScript::goToTruckGame)
      .op("backBtnPressed", &ModeSelectionScript::backBtnPressed);
}
