// Level selection steps: locks drawn from the stored counts, level and bonus presses, coin
// unlocks of the side modes and the rewarded video.
#include "frontend/LevelSelection.h"

#include <charconv>

#include "core/GameEnums1.h"
#include "core/GameManager1.h"
#include "core/LoadingPage.h"
#include "platform/ads.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/time.h"
#include "puzzle/GameManagerBall.h"

// Turns the stored progress counts into locked and open buttons, and turns presses on them into
// scene loads. Awake seeds the first-run values and hides the locks of modes already bought; Start
// draws the buttons and hooks up the advert reward. Presses are checked against the stored counts
// again, not against what is drawn. Coin unlocks, level gating and the balance label all read the
// same stored values.
LevelSelection* LevelSelection::instance = nullptr;

namespace {
// count serves twice: as the number in the puzzle's scene name and as the value handed to
// GameManagerBall. It is not the bonus number: bonus 2 has count 3 and opens "bonuslevel3", with
// driving level 7 set for afterwards.
struct BonusEntry {
  int count;
  int level;  // driving level the puzzle mode returns to; 0 leaves it unchanged
};
// Bonus k opens "bonuslevel" + count; the puzzles sit between driving levels.
constexpr BonusEntry kBonus[5] = {{1, 4}, {3, 7}, {6, 10}, {9, 13}, {12, 0}};

// The key holds 0 while the mode is locked and 1 once it is bought.
constexpr LevelSelection::ModeUnlock kUnblockMode{"UnblockMode", 5000};
constexpr LevelSelection::ModeUnlock kManageTrainMode{"ManageTrainMode", 10000};
}  // namespace

void LevelSelection::Awake() {
  becomeInstance(instance);
  // A missing level count marks a first run. Level 1 must be open from the start, or OnLevelClick
  // would refuse every level.
  if (!Prefs::hasKey(GameEnums1::sTotalUnlockedLevels)) {
    Prefs::setInt(GameEnums1::sTotalUnlockedLevels, 1);
    Prefs::setInt(kUnblockMode.key, 0);
    Prefs::setInt(kManageTrainMode.key, 0);
  }
  // Locks are only ever hidden in this class, so the scene has to start with them active.
  if (Prefs::getInt(kUnblockMode.key) == 1 && unblockModeLock) unblockModeLock->setActive(false);
  if (Prefs::getInt(kManageTrainMode.key) == 1 && manageTrainModeLock) manageTrainModeLock->setActive(false);
  showBalance();
}

void LevelSelection::Start() {
  CheckForLocks();
  Prefs::setInt(GameEnums1::PageCount_LevelSelection, Prefs::getCount(GameEnums1::PageCount_LevelSelection) + 1);
  // The callback captures nothing and goes through instance, and OnDestroy unhooks it so that it
  // does not outlast this screen.
  Ads::setOnRewarded([] {
    GameManager1::changeCoins(1000);
    if (instance) instance->showBalance();
  });
  Ads::loadBanner(BannerPosition::Top);
}

void LevelSelection::OnDestroy() { Ads::clearOnRewarded(); }

void LevelSelection::showBalance() {
  if (totalCoins) totalCoins->text = std::to_string(Prefs::getCount("totalCoins"));
}

// The order matters: drawButtons hides the first child of a locked button, and showProgress then
// turns the bonus captions back on to show which level opens them. Swapped, locked bonuses would
// lose that line.
void LevelSelection::CheckForLocks() {
  drawButtons(LevelButton, Prefs::getCount(GameEnums1::sTotalUnlockedLevels));
  drawButtons(bonusLevelButton, Prefs::getCount("bonusLevelStatus"));
  showProgress(Prefs::getCount(GameEnums1::sTotalUnlockedLevels), Prefs::getCount("bonusLevelStatus"));
}

void LevelSelection::showProgress(int openLevels, int openBonuses) {
  // The highest open level is the one to play next; the open ones below it are behind the
  // player. A locked bonus says which level opens it (bonus k after level 3k).
  static const Color kDone(0.62f, 0.9f, 0.6f, 1), kNext(1.f, 0.8f, 0.3f, 1), kOpen(1, 1, 1, 1);
  for (size_t i = 0; i < LevelButton.size(); ++i) {
    if (!LevelButton[i]) continue;
    // Levels count from 1. With 4 open, levels 1 to 3 get kDone, level 4 gets kNext and the locked
    // ones from 5 on get kOpen, which is plain white and leaves the sprite untinted.
    int n = int(i) + 1;
    if (auto* img = LevelButton[i]->getComponent<Image>())
      img->color = n < openLevels ? kDone : n == openLevels ? kNext : kOpen;
  }
  // Captions are taken from the scene on the first pass only; a later pass would find "after level
  // 3" in place of the real text. The button list must not grow after that, because bonusCaptions_
  // is not resized.
  if (!captionsKept_) bonusCaptions_.assign(bonusLevelButton.size(), {});
  for (size_t i = 0; i < bonusLevelButton.size(); ++i) {
    GameObject* b = bonusLevelButton[i];
    if (!b || b->children().empty()) continue;
    GameObject* c = b->children()[0];
    Text* t = c->getComponent<Text>();
    UIRect* r = c->getComponent<UIRect>();
    if (!t || !r) continue;
    Caption& k = bonusCaptions_[i];
    if (!captionsKept_)
      k = {t->text, t->fontSize, t->color, t->shadowColor, r->anchorMin, r->anchorMax, r->pivot, r->anchoredPosition,
           r->sizeDelta};
    bool open = int(i) < openBonuses;
    c->setActive(true);
    // An opened bonus gets back everything the locked branch below overwrites, so a property added
    // there also needs a place in Caption and a line here.
    if (open) {
      t->text = k.text;
      t->fontSize = k.fontSize;
      t->color = k.color;
      t->shadowColor = k.shadowColor;
      r->anchorMin = k.anchorMin;
      r->anchorMax = k.anchorMax;
      r->pivot = k.pivot;
      r->anchoredPosition = k.position;
      r->sizeDelta = k.size;
    } else {
      // Under the padlock, not over it: a light line with a shadow, readable on the sky.
      t->text = "after level " + std::to_string(3 * (int(i) + 1));
      t->fontSize = 19;
      t->color = Color(1.f, 0.93f, 0.7f, 1);
      t->shadowColor = Color(0.04f, 0.09f, 0.14f, 0.8f);
      r->anchorMin = Vec2(0.5f, 0);
      r->anchorMax = Vec2(0.5f, 0);
      r->pivot = Vec2(0.5f, 1);
      r->anchoredPosition = Vec2(0, -2);
      r->sizeDelta = Vec2(166, 26);
    }
  }
  captionsKept_ = true;
}

// The first count buttons are open, the rest locked. _sprites holds the open face at 0 and the
// locked face at 1; a missing entry leaves the button's sprite as it was. Empty slots are skipped
// but still use up an index.
void LevelSelection::drawButtons(const std::vector<GameObject*>& buttons, int count) {
  for (size_t i = 0; i < buttons.size(); ++i) {
    GameObject* b = buttons[i];
    if (!b) continue;
    bool open = int(i) < count;
    size_t face = open ? 0 : 1;
    if (auto* img = b->getComponent<Image>(); img && face < _sprites.size()) img->sprite = _sprites[face];
    if (!b->children().empty()) b->children()[0]->setActive(open);
  }
}

void LevelSelection::OnLevelClick(const std::string& text) {
  int n = 0;
  auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), n);
  // The whole text must be a number of at least 1: "12" passes, while "12a", " 12", an empty text
  // and "0" are ignored.
  if (err != std::errc() || end != text.data() + text.size() || n < 1) return;
  if (n > Prefs::getCount(GameEnums1::sTotalUnlockedLevels)) return;
  loadViaLoading("TrainSelection");
  GameEnums1::iCurrentLevel = n;
}

void LevelSelection::playBonusLevels(int bonusNo) {
  // Bonus k needs a stored status of at least k, and the bound of 5 keeps the index inside kBonus.
  if (bonusNo < 1 || bonusNo > 5 || bonusNo - 1 >= Prefs::getCount("bonusLevelStatus")) return;
  const BonusEntry& e = kBonus[bonusNo - 1];
  GameManagerBall::bonusLevelCount = e.count;
  if (e.level) GameEnums1::iCurrentLevel = e.level;
  World::loadScene("bonuslevel" + std::to_string(e.count));
}

// Any unlockType other than "usingCoins" is ignored.
void LevelSelection::unlockUnblockMode(const std::string& unlockType) {
  if (unlockType == "usingCoins")
    unlockWithCoins(kUnblockMode, unblockModeLock, unblockModeNoCoins, "unblockModeNoCoinsDeactivate");
}

void LevelSelection::unlockManageTrainMode(const std::string& unlockType) {
  if (unlockType == "usingCoins")
    unlockWithCoins(kManageTrainMode, manageTrainModeLock, manageModeNoCoins, "manageModeNoCoinsDeactivate");
}

void LevelSelection::unlockWithCoins(const ModeUnlock& mode, GameObject* lock, GameObject* notice,
                                     const char* hideNotice) {
  // More than the price is needed: a balance of exactly the price is not enough.
  if (Prefs::getCount("totalCoins") > mode.price) {
    // At a price of 5000, a balance of 5001 buys the mode and leaves 1. The label reads the stored
    // total, so it is redrawn after the change.
    GameManager1::changeCoins(-mode.price);
    showBalance();
    if (lock) lock->setActive(false);
    Prefs::setInt(mode.key, 1);
    unlockedAt_ = Time::unscaledTime;
  } else {
    if (notice) notice->setActive(true);
    // hideNotice is the name of a method, matching one of the ops in describe; renaming the method
    // means changing the string too.
    invoke(hideNotice, 1.5f);
  }
}

void LevelSelection::unblockModeNoCoinsDeactivate() {
  if (unblockModeNoCoins) unblockModeNoCoins->setActive(false);
}

void LevelSelection::manageModeNoCoinsDeactivate() {
  if (manageModeNoCoins) manageModeNoCoins->setActive(false);
}

void LevelSelection::rewardVideo() {
  if (Ads::isRewardedVideoAvailable()) Ads::showRewardedVideo();
}

// After an unlock at 10.0, a click at 10.3 is ignored and one at 10.6 goes through. The unscaled
// clock keeps this working when game time is slowed or stopped, and the far negative start value
// of unlockedAt_ lets clicks through before any unlock.
bool LevelSelection::justUnlocked() const {
  constexpr double kDoubleClick = 0.5;  // seconds
  return Time::unscaledTime - unlockedAt_ < kDoubleClick;
}

void LevelSelection::GoMiniGameMode() {
  if (justUnlocked()) return;
  // The banner was loaded by Start for this screen, and the orientation is switched before the new
  // scene loads.
  Ads::hideBanner();
  Screen::setOrientation(ScreenOrientation::Portrait);
  World::loadScene("HomeScene");
}

void LevelSelection::goToTrainManagerMode() {
  if (justUnlocked()) return;
  World::loadScene("TrainManagerLevelSelection");
}

void LevelSelection::OnBackClick() { loadViaLoading("Menu"); }

void LevelSelection::describe(Describe<LevelSelection>& d) {
  d.field("LevelButton", &LevelSelection::LevelButton)
      .field("totalCoins", &LevelSelection::totalCoins)
      .field("bonusLevelButton", &LevelSelection::bonusLevelButton)
      .field("unblockModeLock", &LevelSelection::unblockModeLock)
      .field("manageTrainModeLock", &LevelSelection::manageTrainModeLock)
      .field("unblockModeNoCoins", &LevelSelection::unblockModeNoCoins)
      .field("manageModeNoCoins", &LevelSelection::manageModeNoCoins)
      .field("_sprites", &LevelSelection::_sprites)
      .op("OnLevelClick", &LevelSelection::OnLevelClick)
      .op("playBonusLevels", &LevelSelection::playBonusLevels)
      .op("unlockUnblockMode", &LevelSelection::unlockUnblockMode)
      .op("unlockManageTrainMode", &LevelSelection::unlockManageTrainMode)
      .op("rewardVideo", &LevelSelection::rewardVideo)
      .op("GoMiniGameMode", &LevelSelection::GoMiniGameMode)
      .op("goToTrainManagerMode", &LevelSelection::goToTrainManagerMode)
      .op("OnBackClick", &LevelSelection::OnBackClick)
      .op("CheckForLocks", &LevelSelection::CheckForLocks)
      .op("unblockModeNoCoinsDeactivate", &LevelSelection::unblockModeNoCoinsDeactivate)
      .op("manageModeNoCoinsDeactivate", &LevelSelection::manageModeNoCoinsDeactivate);
}
