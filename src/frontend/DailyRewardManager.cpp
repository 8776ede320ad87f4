// Daily reward steps: the stored day count moves on once 24 hours have passed since the day
// began, a claim pays the day's reward once, and the panel shows what is claimed and waiting.
#include "frontend/DailyRewardManager.h"

#include <chrono>

#include "core/GameEnums1.h"
#include "core/GameManager1.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/store.h"

DailyRewardManager* DailyRewardManager::instance = nullptr;

namespace {
const char* const kPlayDate = "PlayDate";

constexpr DailyRewardManager::Reward kRewards[13] = {
    {1000, 0}, {2000, 0}, {0, 1}, {3000, 0}, {0, 2}, {4000, 0}, {5000, 0},
    {0, 0},    {0, 5},    {6000, 0}, {0, 10}, {8000, 0}, {10000, 0},
};

std::string rewardText(const DailyRewardManager::Reward& r) {
  if (r.coins > 0) return std::to_string(r.coins) + " coins";
  return std::to_string(r.bars) + (r.bars == 1 ? " bar" : " bars");
}
}  // namespace

DailyRewardManager::Reward DailyRewardManager::rewardOf(int day) {
  if (day < 1 || day > int(std::size(kRewards))) return {0, 0};
  return kRewards[day - 1];
}

void DailyRewardManager::Awake() { becomeInstance(instance); }

void DailyRewardManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void DailyRewardManager::Start() {
  openingSteps();
  // A waiting reward opens the panel by itself, above the rest of the menu.
  if (rewardWaiting() && rewardPanel) rewardPanel->setActive(true);
}

void DailyRewardManager::OpenPanel() {
  openingSteps();
  if (rewardPanel) rewardPanel->setActive(true);
}

void DailyRewardManager::ClosePanel() {
  if (rewardPanel) rewardPanel->setActive(false);
}

void DailyRewardManager::openingSteps() {
  if (!Prefs::hasKey(kPlayDate)) {
    StoreTransaction t(Prefs::store());
    Prefs::setString(kPlayDate, Clock::nowText());
    Prefs::setInt(GameEnums1::RewardDay, 1);
    Prefs::setInt(GameEnums1::RewardCount, 0);
    Prefs::setString(GameEnums1::ClaimDone, "no");
    Prefs::setString(GameEnums1::SpinDone, "no");
    t.commit();
  }
  dayCheck();
  drawPanel();
}

void DailyRewardManager::dayCheck() {
  auto now = Clock::now();
  std::string stored = Prefs::getString(kPlayDate);
  long long days = 0;
  if (auto began = Clock::parse(stored); !began) {
    // An older or foreign form: the day starts again from now; the count and claims stay.
    LOG_WARN("daily reward: the stored PlayDate '{}' is not a date; it is set to now ({})", stored, Clock::format(now));
    Prefs::setString(kPlayDate, Clock::format(now));
  } else if (*began > now) {
    // The day began in the future: the clock was wrong then (or is now). Waiting for that
    // date could lock the player out for years; the day starts again from now instead.
    LOG_WARN("daily reward: the stored PlayDate {} lies in the future; it is set to now ({})", stored,
             Clock::format(now));
    Prefs::setString(kPlayDate, Clock::format(now));
  } else {
    days = std::chrono::duration_cast<std::chrono::hours>(now - *began).count() / 24;
  }
  if (days <= 0 && !testing) return;
  StoreTransaction t(Prefs::store());
  Prefs::setInt(GameEnums1::RewardDay, Prefs::getCount(GameEnums1::RewardDay) + 1);
  Prefs::setString(GameEnums1::ClaimDone, "no");
  Prefs::setString(GameEnums1::SpinDone, "no");
  Prefs::setString(kPlayDate, Clock::format(now));
  t.commit();
}

bool DailyRewardManager::rewardWaiting() {
  int day = Prefs::getCount(GameEnums1::RewardDay);
  // Past the last day button there is nothing left to claim.
  return Prefs::getString(GameEnums1::ClaimDone) == "no" && day >= 1 && day <= int(rewardBtn.size());
}

void DailyRewardManager::drawPanel() {
  int day = Prefs::getCount(GameEnums1::RewardDay);
  int count = Prefs::getCount(GameEnums1::RewardCount);
  bool waiting = rewardWaiting();
  if (ClaimBtn) ClaimBtn->setActive(waiting);
  for (size_t i = 0; i < rewardBtn.size(); ++i) {
    GameObject* b = rewardBtn[i];
    if (!b) continue;
    bool pulse = waiting && int(i) == day - 1;
    if (auto* anim = b->getComponent<UIAnimator>()) anim->setEnabled(pulse);
    if (!pulse) b->transform.setLocalScale(Vec3(1));
  }
  for (size_t i = 0; i < claimedStamp.size(); ++i)
    if (claimedStamp[i]) claimedStamp[i]->gameObject()->setActive(int(i) < count);
  if (!statusText) return;
  int last = int(rewardBtn.size());
  if (waiting) {
    Reward r = rewardOf(day);
    statusText->text = r.coins || r.bars ? "Day " + std::to_string(day) + ": " + rewardText(r) + " waiting for you"
                                         : "Day " + std::to_string(day) + ": no reward today, claim the stamp";
  } else if (day >= last) {
    statusText->text = "Every day of the calendar is done: " + std::to_string(count) + " rewards claimed";
  } else {
    std::string when = "tomorrow";
    if (auto began = Clock::parse(Prefs::getString(kPlayDate))) {
      auto left = std::chrono::duration_cast<std::chrono::minutes>(*began + std::chrono::hours(24) - Clock::now());
      if (left.count() > 0)
        when = "in " + std::to_string(left.count() / 60) + " h " + std::to_string(left.count() % 60) + " min";
    }
    statusText->text = "Claimed. Day " + std::to_string(day + 1) + " comes " + when;
  }
}

void DailyRewardManager::ClaimReward() {
  // Paying is tied to the stored state, not only to the button being shown: a double click or
  // a key repeat must not pay twice.
  if (!rewardWaiting()) return;
  Reward r = rewardOf(Prefs::getCount(GameEnums1::RewardDay));
  {
    StoreTransaction t(Prefs::store());
    Prefs::setInt(GameEnums1::RewardCount, Prefs::getCount(GameEnums1::RewardCount) + 1);
    if (r.coins) GameManager1::changeCoins(r.coins);
    if (r.bars) GameManager1::changeBars(r.bars);
    Prefs::setString(GameEnums1::ClaimDone, "yes");
    // When the file cannot take it now, the store keeps the claim whole and writes it later.
    if (!t.commit()) LOG_WARN("daily reward: the claim is kept and saved as soon as the store allows");
  }
  drawPanel();
}

void DailyRewardManager::giveGift() {}

void DailyRewardManager::describe(Describe<DailyRewardManager>& d) {
  d.field("rewardBtn", &DailyRewardManager::rewardBtn)
      .field("ClaimBtn", &DailyRewardManager::ClaimBtn)
      .field("claimedStamp", &DailyRewardManager::claimedStamp)
      .field("testing", &DailyRewardManager::testing)
      .field("rewardPanel", &DailyRewardManager::rewardPanel)
      .field("statusText", &DailyRewardManager::statusText)
      .op("OpenPanel", &DailyRewardManager::OpenPanel)
      .op("ClosePanel", &DailyRewardManager::ClosePanel)
      .op("dayCheck", &DailyRewardManager::dayCheck)
      .op("ClaimReward", &DailyRewardManager::ClaimReward)
      .op("giveGift", &DailyRewardManager::giveGift);
}
