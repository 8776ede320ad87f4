// The driving mode's level selection: sixteen levels, five bonus puzzles, the two side modes
// behind locks that progress or coins remove, the balance and a rewarded video for coins.
#pragma once
#include <string>
#include <vector>

#include "platform/registry.h"
#include "platform/ui.h"

class LevelSelection : public Behaviour {
 public:
  static LevelSelection* instance;

  std::vector<GameObject*> LevelButton;
  Text* totalCoins = nullptr;
  std::vector<GameObject*> bonusLevelButton;
  GameObject* unblockModeLock = nullptr;
  GameObject* manageTrainModeLock = nullptr;
  GameObject* unblockModeNoCoins = nullptr;
  GameObject* manageModeNoCoins = nullptr;
  std::vector<std::string> _sprites;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnLevelClick(const std::string& text);
  void playBonusLevels(int bonusNo);
  void unlockUnblockMode(const std::string& unlockType);
  void unlockManageTrainMode(const std::string& unlockType);
  void rewardVideo();
  void GoMiniGameMode();
  void goToTrainManagerMode();
  void OnBackClick();
  void CheckForLocks();
  void unblockModeNoCoinsDeactivate();
  void manageModeNoCoinsDeactivate();
  static void describe(Describe<LevelSelection>& d);

 public:
  // A side mode's stored key and its price in coins.
  struct ModeUnlock {
    const char* key;
    int price;
  };

 private:
  void unlockWithCoins(const ModeUnlock& mode, GameObject* lock, GameObject* notice, const char* hideNotice);
  // A mode's button lies under its lock: the second click of a double click on the price would
  // otherwise enter the mode the first one just bought.
  bool justUnlocked() const;
  double unlockedAt_ = -1e9;  // unscaled time of the last unlock
  void drawButtons(const std::vector<GameObject*>& buttons, int count);
  void showProgress(int openLevels, int openBonuses);
  // Each bonus button's own caption, as the scene has it, for when the bonus opens.
  struct Caption {
    std::string text;
    int fontSize = 0;
    Color color, shadowColor;
    Vec2 anchorMin, anchorMax, pivot, position, size;
  };
  std::vector<Caption> bonusCaptions_;
  bool captionsKept_ = false;
  void showBalance();
};
