// The daily reward: the day count against the calendar clock, what a claim pays (once), the
// stamps and the waiting day's pulse, the panel opening by itself, and stored dates that are
// in another form or in the future.
#include <chrono>
#include <regex>

#include "core/GameManager1.h"
#include "frontend/DailyRewardManager.h"
#include "platform/clock.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "support/game_fixture.h"

namespace {
using std::chrono::hours;

// 2026-03-01 18:30 UTC, a fixed point for the calendar.
const Clock::TimePoint kNow{std::chrono::seconds(1772389800)};

// The tests drive the reward through its stored keys and the menu's opening, where the day is
// counted. SetUp pins the clock first, so the elapsed time in a test is exactly what its seeded
// date and Clock::advance make it.
class DailyRewardTest : public GameTest {
 protected:
  void SetUp() override {
    dailyRewardClaimed_ = false;
    Clock::set(kNow);
  }
  // The daily reward keys as a test needs them.
  void seed(int day, int count, const char* claimDone, const std::string& playDate) {
    // The keys go straight into the store, past a manager that is already running. A test of an
    // opening seeds before openMenu, so that the menu finds them in place.
    Prefs::setString("PlayDate", playDate);
    Prefs::setInt("RewardDay", day);
    Prefs::setInt("RewardCount", count);
    Prefs::setString("ClaimDone", claimDone);
    Prefs::setString("SpinDone", "yes");
    Prefs::setInt("privacy", 1);  // the one-time notice would cover the menu's buttons
  }
  void openMenu() {
    ok("load Menu");
    ok("frames 2");
  }
  // The reply may carry a text after the state, so just its beginning is compared. A reply that
  // does not begin this way, an error included, counts as not active.
  bool active(const std::string& path) { return cmd("get " + path).rfind("ok active=1", 0) == 0; }
  int stamps() {
    int n = 0;
    for (int i = 1; i <= 13; ++i) n += active("claimedStamp" + std::to_string(i));
    return n;
  }
  // The day whose button pulses, 0 when none does.
  int pulsing() {
    int day = 0;
    // The buttons count from 0 and the days from 1, so rewardBtn[2] pulsing gives 3. The instance
    // must exist, so the menu has to be loaded first.
    for (int i = 0; i < 13; ++i)
      if (auto* a = DailyRewardManager::instance->rewardBtn[size_t(i)]->getComponent<UIAnimator>(); a->enabled()) {
        EXPECT_EQ(day, 0) << "two buttons pulse";
        day = i + 1;
      }
    return day;
  }
};

TEST_F(DailyRewardTest, FreshInstallClaimsDayOneAtOnceAndTheSameDayShowsOneStampAndNoClaim) {
  startGame("Menu");
  ok("frames 2");
  EXPECT_TRUE(active("DailyRewardPanel")) << "a waiting reward opens the panel by itself";
  EXPECT_TRUE(active("ClaimBtn"));
  EXPECT_EQ(pulsing(), 1);
  EXPECT_EQ(stamps(), 0);
  std::string playDate = Prefs::getString("PlayDate");
  EXPECT_TRUE(std::regex_match(playDate, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d)"))) << playDate;
  EXPECT_EQ(Clock::parse(playDate), kNow);
  ok("seconds 0.5");  // the pop-in
  ok("press ClaimBtn");
  EXPECT_EQ(Prefs::getInt("totalCoins"), 2000);
  EXPECT_EQ(GameManager1::instance->totalCoins, 2000);
  EXPECT_EQ(cmd("get Canvas/Balance/totalCoins"), "ok active=1 text=2000");
  EXPECT_EQ(Prefs::getString("ClaimDone"), "yes");
  EXPECT_EQ(Prefs::getInt("RewardCount"), 1);
  EXPECT_TRUE(active("DailyRewardPanel")) << "the panel stays open after a claim";
  EXPECT_FALSE(active("ClaimBtn"));
  EXPECT_EQ(pulsing(), 0);
  EXPECT_EQ(DailyRewardManager::instance->rewardBtn[0]->transform.localScale(), Vec3(1));
  EXPECT_EQ(stamps(), 1);
  ok("press CloseDailyReward");
  EXPECT_FALSE(active("DailyRewardPanel"));

  Clock::advance(hours(5));
  openMenu();
  EXPECT_FALSE(active("DailyRewardPanel")) << "nothing waits: the menu opens without the panel";
  ok("press DailyReward");
  EXPECT_TRUE(active("DailyRewardPanel"));
  EXPECT_FALSE(active("ClaimBtn"));
  EXPECT_EQ(stamps(), 1);
  EXPECT_EQ(Prefs::getInt("RewardDay"), 1);
}

TEST_F(DailyRewardTest, TheDayMovesOnByOneOnceTwentyFourHoursHavePassed) {
  // A day is added from exactly 24 hours on, and one opening adds at most one day: a week away
  // also gives 5. The other text form, the empty date and the future date add no day but are
  // replaced by the present time.
  struct Case {
    const char* what;
    std::string playDate;
    int day;
    bool playDateIsNow;
  } cases[] = {
      {"23 h later", Clock::format(kNow - hours(23)), 4, false},
      {"24 h later", Clock::format(kNow - hours(24)), 5, true},
      {"a week later", Clock::format(kNow - hours(24 * 7)), 5, true},
      {"stored with another offset", "2026-02-28T20:30:00+02:00", 5, true},  // 24 h before kNow
      {"a culture's general date text", "3/1/2026 6:30:00 PM", 4, true},
      {"empty", "", 4, true},
      {"a year in the future", Clock::format(kNow + hours(24 * 365)), 4, true},
  };
  startGame("ModeSelection");
  for (const auto& c : cases) {
    seed(4, 3, "yes", c.playDate);
    Prefs::setInt("totalCoins", 700);
    openMenu();
    EXPECT_EQ(Prefs::getInt("RewardDay"), c.day) << c.what;
    EXPECT_EQ(Prefs::getInt("RewardCount"), 3) << c.what;
    EXPECT_EQ(Prefs::getInt("totalCoins"), 700) << c.what;
    EXPECT_EQ(Prefs::getString("ClaimDone"), c.day == 5 ? "no" : "yes") << c.what;
    EXPECT_EQ(Prefs::getString("SpinDone"), c.day == 5 ? "no" : "yes") << c.what;
    // The date moves when a day is counted or the stored one is of no use, not at 23 hours. If
    // each visit renewed it, a player coming back every 23 hours would never reach the next day.
    EXPECT_EQ(Prefs::getString("PlayDate") == Clock::format(kNow), c.playDateIsNow) << c.what;
    EXPECT_EQ(active("DailyRewardPanel"), c.day == 5) << c.what;
  }
  // After a future date was put right, the next day comes 24 h after the opening that mended it.
  seed(4, 3, "yes", Clock::format(kNow + hours(24 * 365)));
  openMenu();
  // The first opening has replaced the future date with kNow, so 24 hours suffice. Had the date
  // been kept, the count would stand still for a year.
  Clock::advance(hours(24));
  openMenu();
  EXPECT_EQ(Prefs::getInt("RewardDay"), 5);
}

TEST_F(DailyRewardTest, AnUnclaimedDayIsLostAndTheStampsStillFillFromDayOne) {
  startGame("ModeSelection");
  seed(1, 0, "no", Clock::format(kNow));
  openMenu();
  EXPECT_EQ(pulsing(), 1);
  Clock::advance(hours(30));
  openMenu();
  EXPECT_EQ(Prefs::getInt("RewardDay"), 2);
  EXPECT_EQ(pulsing(), 2);
  ok("seconds 0.5");
  ok("press ClaimBtn");
  EXPECT_EQ(Prefs::getInt("totalCoins"), 1000 + 2000);
  // Stamps follow RewardCount, not RewardDay: the first claim, made on day 2, fills stamp 1.
  EXPECT_EQ(stamps(), 1);
  EXPECT_TRUE(active("claimedStamp1"));
}

TEST_F(DailyRewardTest, EachDayPaysItsRewardInStoreAndMemory) {
  struct Case {
    int day, coins, bars;
  } cases[] = {{1, 1000, 0}, {2, 2000, 0}, {3, 0, 1},  {4, 3000, 0},  {5, 0, 2},  {6, 4000, 0},  {7, 5000, 0},
               {8, 0, 0},    {9, 0, 5},    {10, 6000, 0}, {11, 0, 10}, {12, 8000, 0}, {13, 10000, 0}};
  startGame("ModeSelection");
  openMenu();
  auto* gm = GameManager1::instance;
  ASSERT_NE(gm, nullptr);
  for (const auto& c : cases) {
    Prefs::setInt("totalCoins", 500);
    Prefs::setInt("TotalBar", 7);
    gm->totalCoins = 1;  // stale in-memory copies: a claim must start from the stored values
    gm->totalBars = 1;
    seed(c.day, c.day - 1, "no", Clock::format(kNow));
    // Called directly after seeding, without a new opening, so the claim has to read the day from
    // the store at this moment.
    DailyRewardManager::instance->ClaimReward();
    EXPECT_EQ(Prefs::getInt("totalCoins"), 500 + c.coins) << "day " << c.day;
    EXPECT_EQ(Prefs::getInt("TotalBar"), 7 + c.bars) << "day " << c.day;
    // A claim refreshes just the copy of the currency it pays. Day 3 takes TotalBar and totalBars
    // to 7 + 1 = 8 and leaves totalCoins at the stale 1. Day 8 pays neither, so both stay 1, yet
    // it is counted and marked claimed.
    EXPECT_EQ(gm->totalCoins, c.coins ? 500 + c.coins : 1) << "day " << c.day;
    EXPECT_EQ(gm->totalBars, c.bars ? 7 + c.bars : 1) << "day " << c.day;
    EXPECT_EQ(Prefs::getInt("RewardCount"), c.day) << "day " << c.day;
    EXPECT_EQ(Prefs::getString("ClaimDone"), "yes") << "day " << c.day;
  }
}

TEST_F(DailyRewardTest, AClaimPaysOnceHoweverOftenItIsPressed) {
  startGame("ModeSelection");
  seed(2, 1, "no", Clock::format(kNow));
  openMenu();
  ok("seconds 0.5");
  ok("press ClaimBtn");
  // These calls go past the button, so ClaimReward itself must refuse when the day is already
  // claimed. One more payment would make 5000 coins.
  ok("call DailyRewardManager DailyRewardManager.ClaimReward");
  ok("call DailyRewardManager DailyRewardManager.ClaimReward");
  EXPECT_EQ(cmd("press ClaimBtn").rfind("error", 0), 0u) << "the claim button is gone";
  EXPECT_EQ(Prefs::getInt("totalCoins"), 1000 + 2000);
  EXPECT_EQ(Prefs::getInt("RewardCount"), 2);
  EXPECT_EQ(stamps(), 2);
}

TEST_F(DailyRewardTest, TestingMakesEveryOpeningANewDay) {
  startGame("ModeSelection");
  seed(1, 1, "yes", Clock::format(kNow));
  openMenu();
  ok("set DailyRewardManager DailyRewardManager.testing true");
  // The clock stands still, so the 24 hour rule adds nothing. With testing on, each press that
  // opens the panel counts a day: 1 to 2 here, then 2 to 3 at the second press.
  ok("press DailyReward");
  ok("seconds 0.5");  // the pop-in
  ok("press CloseDailyReward");
  ok("press DailyReward");
  EXPECT_EQ(Prefs::getInt("RewardDay"), 3);
  EXPECT_EQ(Prefs::getString("ClaimDone"), "no");
  EXPECT_EQ(pulsing(), 3);
}

TEST_F(DailyRewardTest, PastTheLastDayEveryDayShowsDoneAndNothingCanBeClaimed) {
  startGame("ModeSelection");
  // Twenty-five hours take day 13 to 14, beyond the last reward. The count of 11 stands for two
  // missed days and must stay what the stamps show.
  seed(13, 11, "yes", Clock::format(kNow - hours(25)));
  openMenu();
  EXPECT_EQ(Prefs::getInt("RewardDay"), 14);
  EXPECT_FALSE(active("DailyRewardPanel")) << "nothing waits past the last day";
  ok("press DailyReward");
  EXPECT_FALSE(active("ClaimBtn"));
  EXPECT_EQ(pulsing(), 0);
  EXPECT_EQ(stamps(), 11);
  // ClaimDone is "no" on day 14, so the refusal has to come from the day being past 13, not from
  // the claim mark.
  DailyRewardManager::instance->ClaimReward();
  EXPECT_EQ(Prefs::getInt("RewardCount"), 11);
  EXPECT_EQ(Prefs::getString("ClaimDone"), "no");
  EXPECT_EQ(Prefs::getInt("totalCoins"), 1000);
}

TEST_F(DailyRewardTest, TheBarCountStandsBesideEveryCoinBalance) {
  startGame("ModeSelection");
  // Day 3 pays one bar, which takes the 4 stored below to 5.
  seed(3, 2, "no", Clock::format(kNow));
  Prefs::setInt("TotalBar", 4);
  openMenu();
  EXPECT_EQ(cmd("get Canvas/Balance/BarBalance/totalBars"), "ok active=1 text=4");
  ok("seconds 0.5");
  ok("press ClaimBtn");
  ok("frames 1");
  EXPECT_EQ(cmd("get Canvas/Balance/BarBalance/totalBars"), "ok active=1 text=5");
  for (const char* scene : {"LevelSelection", "TrainSelection"}) {
    ok(std::string("load ") + scene);
    ok("frames 2");
    EXPECT_EQ(cmd("get BarBalance/totalBars"), "ok active=1 text=5") << scene;
  }
}
}  // namespace
