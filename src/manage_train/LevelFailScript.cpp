// Level fail.
#include "manage_train/LevelFailScript.h"

#include "manage_train/InGameManager.h"
#include "platform/ads.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/time.h"

// Puts time back to normal speed when the screen is enabled, hides the help pictures, shows the
// stored coins and schedules an advert by name. The buttons then reload the level or load the
// menu.
void LevelFailScript::OnEnable() {
  Time::timeScale = 1;
  if (InGameManager::instance) InGameManager::instance->showHelp(false);
  if (totalCoinText) totalCoinText->text = " " + std::to_string(Prefs::getCount("totalCoins"));
  invoke("ShowAd", 1.5f);
}

void LevelFailScript::ShowAd() {
  if (Ads::isInterstitialReady()) {
    Ads::showInterstitial();
    Ads::loadInterstitial();
  }
}

void LevelFailScript::OnButtonClick(const std::string& BtnName) {
  if (BtnName == "Retry") {
    Time::timeScale = 1;
    // Loading the active scene again starts the level afresh: the level manager's Awake clears the
    // crash flag, without which no car would move.
    World::loadScene(World::activeSceneName());
  } else if (BtnName == "Home") {
    Time::timeScale = 1;
    World::loadScene("Menu");
  }
}

void LevelFailScript::describe(Describe<LevelFailScript>& d) {
  d.field("totalCoinText", &LevelFailScript::totalCoinText)
      .op("ShowAd", &LevelFailScript::ShowAd)
      .op("OnButtonClick", &LevelFailScript::OnButtonClick);
}
