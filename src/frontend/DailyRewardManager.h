// The daily reward panel of the main menu: one reward a day for thirteen days (coins or bars),
// stamps for the days claimed, the waiting day's button pulsing and the claim button.
#pragma once
#include <string>
#include <vector>

#include "platform/registry.h"
#include "platform/ui.h"

class DailyRewardManager : public Behaviour {
 public:
  static DailyRewardManager* instance;

  std::vector<GameObject*> rewardBtn;  // day 1 first; each carries a UIAnimator
  GameObject* ClaimBtn = nullptr;
  std::vector<Image*> claimedStamp;    // same length and order as rewardBtn
  bool testing = false;                // every opening counts as a new day
  GameObject* rewardPanel = nullptr;   // the panel the menu shows; opens by itself when a reward waits
  Text* statusText = nullptr;          // a line under the days: what waits, or when the next day comes

  struct Reward {
    int coins;
    int bars;
  };
  // The reward of a day (1-based); nothing outside days 1 to 13.
  static Reward rewardOf(int day);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  // The panel's opening steps (first-run set-up, day check, drawing), then it shows.
  void OpenPanel();
  void ClosePanel();
  void dayCheck();
  void ClaimReward();
  void giveGift();
  static void describe(Describe<DailyRewardManager>& d);

 private:
  void openingSteps();
  void drawPanel();
  bool rewardWaiting();
};
