// Level complete: reward, unlock, next level or home.
#include "manage_train/LevelCompleteScript.h"

#include "core/GameEnums1.h"
#include "core/GameManager1.h"
#include "manage_train/InGameManager.h"
#include "manage_train/LevelManagerPaperTrain.h"
#include "platform/ads.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/time.h"

namespace {
// Settles a won level when its screen is enabled: marks the level complete, unlocks the next one,
// pays the coins and schedules an advert. The paid_ flag limits this to once per screen object.
// The buttons then load the next level, the level list or the menu, with the level number taken
// from the level manager, or 1 if there is none.
int currentLevel() { return LevelManagerPaperTrain::instance ? LevelManagerPaperTrain::instance->current_level : 1; }

// Opens the level after `level`, for "Next" and for a win left by "Home" alike.
void openNextLevel(int level) {
  // Held at the last level: winning 15 gives 15, not 16.
  int next = std::min(level + 1, kManageTrainLevels);
  // The stored value only rises, so replaying level 3 with 9 open leaves 9.
  if (Prefs::getCount(GameEnums1::ManageTrainTotalUnlockedLevels) < next)
    Prefs::setInt(GameEnums1::ManageTrainTotalUnlockedLevels, next);
}
}  // namespace

void LevelCompleteScript::OnEnable() {
  Time::timeScale = 1;
  if (InGameManager::instance) {
    InGameManager::instance->isLevelComplete = true;
    InGameManager::instance->showHelp(false);
  }
  // Shown again (it cannot be, in play) the screen pays nothing more.
  if (paid_) return;
  paid_ = true;
  int level = currentLevel();
  // Grows by one only when the level won is at or past the stored count: winning 4 with 4 stored
  // gives 5, winning 2 leaves it at 4.
  if (level >= Prefs::getCount("LevelsUnlocked")) Prefs::setInt("LevelsUnlocked", Prefs::getCount("LevelsUnlocked") + 1);
  openNextLevel(level);
  int total = GameManager1::changeCoins(1000);
  if (TrainsTxt) TrainsTxt->text = "1000";
  if (LevelBonusTxt) LevelBonusTxt->text = std::to_string(total);
  invoke("ShowAd", 1.5f);
}

void LevelCompleteScript::ShowAd() {
  if (Ads::isInterstitialReady()) {
    Ads::showInterstitial();
    Ads::loadInterstitial();
  }
}

void LevelCompleteScript::OnButtonClick(const std::string& BtnName) {
  int level = currentLevel();
  if (BtnName == "Next") {
    Time::timeScale = 1;
    if (level < kManageTrainLevels) {
      openNextLevel(level);
      // Scene names end in the level number, so level 14 leads to ManageTrain_Level15.
      World::loadScene("ManageTrain_Level" + std::to_string(level + 1));
    } else {
      World::loadScene("LevelSelection");
    }
  } else if (BtnName == "Home") {
    Time::timeScale = 1;
    // Leaving after level 7 stores 8; after the last level it starts again at 1.
    Prefs::setInt("minigame", level < kManageTrainLevels ? level + 1 : 1);
    World::loadScene("Menu");
  }
}

void LevelCompleteScript::describe(Describe<LevelCompleteScript>& d) {
  d.field("TrainsTxt", &LevelCompleteScript::TrainsTxt)
      .field("LevelBonusTxt", &LevelCompleteScript::LevelBonusTxt)
      .op("ShowAd", &LevelCompleteScript::ShowAd)
      .op("OnButtonClick", &LevelCompleteScript::OnButtonClick);
}
