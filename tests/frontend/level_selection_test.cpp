// The level selection: fresh-install locks, level and bonus presses, coin unlocks of the side
// modes at their thresholds, and the rewarded video.
#include "core/GameEnums1.h"
#include "core/GameManager1.h"
#include "platform/ads.h"
#include "platform/input.h"
#include "platform/settings.h"
#include "platform/store.h"
#include "puzzle/GameManagerBall.h"
#include "support/game_fixture.h"

namespace {
// Opens the level selection with chosen saved values, presses its buttons and checks the outcome
// in several places: the sprites and texts shown, the stored prefs, the current scene and the
// game's static fields. Tests set their prefs after startGame and before open(), because the
// screen builds its locks from the prefs when it loads. Tests that loop over several cases end
// each one with App::shutdown and delete the data directory, so that no coins or unlocks carry
// over.
class LevelSelectionTest : public GameTest {
 protected:
  void open() {
    ok("load LevelSelection");
    ok("seconds 0.6");  // the buttons pop in
  }
  std::string sprite(const std::string& button) { return cmd("get " + button + " Image.sprite"); }
  // Eleven characters are exactly "ok active=1" or "ok active=0", which drops the text that
  // follows for objects that have one.
  std::string active(const std::string& name) { return cmd("get " + name).substr(0, 11); }
};

TEST_F(LevelSelectionTest, FreshInstallOpensLevelOneOnlyWithBothModesLocked) {
  startGame("Menu");
  open();
  EXPECT_EQ(cmd("pref get UnloackedLevelsCount"), "ok int 1");
  EXPECT_EQ(cmd("pref get UnblockMode"), "ok int 0");
  EXPECT_EQ(cmd("pref get ManageTrainMode"), "ok int 0");
  EXPECT_EQ(cmd("pref get PageCount_LevelSelection"), "ok int 1");
  EXPECT_EQ(sprite("LevelButton1"), "ok button");
  EXPECT_EQ(cmd("get LevelButton1/Text"), "ok active=1 text=1");
  for (int n = 2; n <= 16; ++n) {
    EXPECT_EQ(sprite("LevelButton" + std::to_string(n)), "ok lock") << n;
    EXPECT_EQ(cmd("get LevelButton" + std::to_string(n) + "/Text").substr(0, 11), "ok active=0") << n;
  }
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(sprite("BonusButton" + std::to_string(k)), "ok lock") << k;
  EXPECT_EQ(active("unblockModeLock"), "ok active=1");
  EXPECT_EQ(active("manageTrainModeLock"), "ok active=1");
  EXPECT_EQ(cmd("get totalCoins"), "ok active=1 text=1000");
  EXPECT_EQ(cmd("press GoMiniGameMode").substr(0, 5), "error") << "the lock covers the mode's button";
  // The page counter goes up by one with each opening of the screen: 1 after the first, 2 after
  // this one.
  ok("load LevelSelection");
  ok("frames 1");
  EXPECT_EQ(cmd("pref get PageCount_LevelSelection"), "ok int 2");
}

TEST_F(LevelSelectionTest, LevelPressesAboveTheOpenCountAreIgnored) {
  startGame("Menu");
  ok("pref set UnloackedLevelsCount int 4");
  open();
  // The press itself succeeds, since the button is there and uncovered; it is the level that is
  // refused. The wait of 1.2 s is longer than the 1.1 s a trip through Loading takes below, so a
  // late scene change would be noticed.
  ok("press LevelButton5");
  ok("seconds 1.2");
  EXPECT_EQ(cmd("scene"), "ok LevelSelection");
  // The open count is inclusive: with 4 levels open, level 4 starts and level 5 does not.
  ok("press LevelButton4");
  EXPECT_EQ(cmd("scene"), "ok Loading");
  EXPECT_EQ(GameEnums1::iCurrentLevel, 4);
  ok("seconds 1.1");
  EXPECT_EQ(cmd("scene"), "ok TrainSelection");
}

TEST_F(LevelSelectionTest, BonusButtonsOpenByBonusLevelStatus) {
  startGame("Menu");
  ok("pref set UnloackedLevelsCount int 16");
  ok("pref set bonusLevelStatus int 2");
  open();
  // A bonusLevelStatus of 2 opens buttons 1 and 2 and leaves 3 to 5 locked.
  for (int k = 1; k <= 5; ++k)
    EXPECT_EQ(sprite("BonusButton" + std::to_string(k)), k <= 2 ? "ok button" : "ok lock") << k;
  ok("press BonusButton3");
  EXPECT_EQ(cmd("scene"), "ok LevelSelection");
  // A value other than the expected 7, so that the check below proves the press wrote it.
  GameEnums1::iCurrentLevel = 9;
  ok("press BonusButton2");
  // The scene and bonusLevelCount run one ahead of the button: button 2 gives 3 for both.
  EXPECT_EQ(cmd("scene"), "ok bonuslevel3");
  EXPECT_EQ(GameEnums1::iCurrentLevel, 7);
  EXPECT_EQ(GameManagerBall::bonusLevelCount, 3);
}

// One attempt to buy a side mode: the button pressed, the pref and lock it should change, the
// notice shown on refusal, the coins held before and the coins left after.
struct UnlockCase {
  const char* op;
  const char* key;
  const char* lock;
  const char* notice;
  int coins;
  bool opens;
  int left;
};

// The price must be exceeded, not just met: 5000 coins are refused and stay 5000, while 5001 buy
// the mode and leave 1. The second mode behaves the same around 10000.
TEST_F(LevelSelectionTest, CoinUnlocksNeedMoreThanTheirPrice) {
  const UnlockCase cases[] = {
      {"unlockUnblockMode", "UnblockMode", "unblockModeLock", "unblockModeNoCoins", 5000, false, 5000},
      {"unlockUnblockMode", "UnblockMode", "unblockModeLock", "unblockModeNoCoins", 5001, true, 1},
      {"unlockManageTrainMode", "ManageTrainMode", "manageTrainModeLock", "manageModeNoCoins", 10000, false, 10000},
      {"unlockManageTrainMode", "ManageTrainMode", "manageTrainModeLock", "manageModeNoCoins", 10001, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.op) + " with " + std::to_string(c.coins));
    startGame("Menu");
    ok("pref set totalCoins int " + std::to_string(c.coins));
    open();
    ok(std::string("press ") + c.op);
    EXPECT_EQ(cmd(std::string("pref get ") + c.key), c.opens ? "ok int 1" : "ok int 0");
    // The balance lives in three places, the pref, the label on the screen and GameManager1's
    // field, and a purchase has to keep all three equal.
    EXPECT_EQ(cmd("pref get totalCoins"), "ok int " + std::to_string(c.left));
    EXPECT_EQ(cmd("get totalCoins"), "ok active=1 text=" + std::to_string(c.left));
    EXPECT_EQ(GameManager1::instance->totalCoins, c.left);
    EXPECT_EQ(active(c.lock), c.opens ? "ok active=0" : "ok active=1");
    EXPECT_EQ(active(c.notice), c.opens ? "ok active=0" : "ok active=1");
    ok("seconds 1.5");
    EXPECT_EQ(active(c.notice), "ok active=0") << "the notice goes after 1.5 s";
    // Loading the screen again rebuilds the lock from the saved pref, which shows that the
    // purchase was stored and not merely drawn.
    ok("load LevelSelection");
    EXPECT_EQ(active(c.lock), c.opens ? "ok active=0" : "ok active=1") << "after reopening";
    App::shutdown();
    std::filesystem::remove_all(dataDir_);
  }
}

TEST_F(LevelSelectionTest, RewardedVideoOnAFreshInstallLeavesTwoThousand) {
  startGame("Menu");
  open();
  ok("press rewardVideo");
  // This fixture installs no HouseAdvert, so the reward comes within three frames, with no
  // countdown and no close button to press. The fresh balance of 1000 becomes 2000.
  ok("frames 3");
  EXPECT_EQ(cmd("pref get totalCoins"), "ok int 2000");
  EXPECT_EQ(cmd("get totalCoins"), "ok active=1 text=2000");
  // The menu's own label must show the new balance as well.
  ok("load Menu");
  ok("frames 3");
  EXPECT_EQ(cmd("get totalCoins"), "ok active=1 text=2000");
}

TEST_F(LevelSelectionTest, WithAdvertsOffTheRewardedVideoDoesNothing) {
  startGame("Menu");
  // Switched off after the game has started, so the setting has to be read later than at startup;
  // it is switched on again at the end for the tests that follow.
  Settings::set("ads_enabled", "false");
  open();
  ok("press rewardVideo");
  ok("frames 3");
  Settings::set("ads_enabled", "true");
  EXPECT_EQ(cmd("pref get totalCoins"), "ok int 1000");
}

// A double click on a mode's price buys it with the first click; the second lands on the mode's
// button, which the lock uncovered, and must not enter the mode before the player saw it open.
TEST_F(LevelSelectionTest, TheClickAfterABuyWaitsBeforeItEntersTheMode) {
  const std::pair<const char*, const char*> modes[] = {{"unlockUnblockMode", "GoMiniGameMode"},
                                                       {"unlockManageTrainMode", "goToTrainManagerMode"}};
  for (auto [buy, enter] : modes) {
    SCOPED_TRACE(buy);
    startGame("Menu");
    // Enough for either mode, as the dearer one costs 10000.
    ok("pref set totalCoins int 20000");
    open();
    ok(std::string("press ") + buy);
    ok("frames 6");  // a tenth of a second: the second click of a double click
    // The command succeeds because the lock no longer covers the button; the mode's own delay is
    // what must ignore this press.
    ok(std::string("press ") + enter);
    ok("frames 1");
    EXPECT_EQ(cmd("scene"), "ok LevelSelection");
    // Together with the six frames above this is about 0.6 s since the purchase, by which time a
    // press must count.
    ok("seconds 0.5");
    ok(std::string("press ") + enter);
    ok("frames 1");
    EXPECT_NE(cmd("scene"), "ok LevelSelection") << "a later press enters the mode";
    // Entering the mini game turns the screen to portrait, so landscape is put back before the
    // next start.
    Screen::setOrientation(ScreenOrientation::Landscape);
    App::shutdown();
    std::filesystem::remove_all(dataDir_);
  }
}

TEST_F(LevelSelectionTest, SideModesAndBackLeaveByTheirOwnRoads) {
  startGame("Menu");
  ok("pref set UnblockMode int 1");
  ok("pref set ManageTrainMode int 1");
  ok("pref set UnloackedLevelsCount int 1");
  open();
  ok("press goToTrainManagerMode");
  EXPECT_EQ(cmd("scene"), "ok TrainManagerLevelSelection");
  // Each road leaves the screen, so it is opened anew before the next one is tried.
  open();
  ok("press GoMiniGameMode");
  EXPECT_EQ(cmd("scene"), "ok HomeScene");
  EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
  EXPECT_FALSE(Ads::bannerShown());
  Screen::setOrientation(ScreenOrientation::Landscape);
  open();
  ok("press OnBackClick");
  // Back goes through the Loading scene and needs its second or so, whereas both side modes open
  // directly.
  EXPECT_EQ(cmd("scene"), "ok Loading");
  ok("seconds 1.1");
  EXPECT_EQ(cmd("scene"), "ok Menu");
}
}  // namespace

// With an open count of 5, levels 1 to 4 are completed, 5 is the next one to play and 6 onwards
// are locked; the three states must have three different colours.
TEST_F(LevelSelectionTest, ButtonsShowTheLevelsBehindTheNextOneAndWhatOpensEachBonus) {
  startGame("Menu");
  ok("pref set UnloackedLevelsCount int 5");
  ok("pref set bonusLevelStatus int 1");
  open();
  auto colour = [this](int n) { return cmd("get LevelButton" + std::to_string(n) + " Image.color"); };
  EXPECT_EQ(colour(1), colour(4)) << "completed levels look alike";
  EXPECT_NE(colour(4), colour(5)) << "the next level stands out";
  EXPECT_NE(colour(5), colour(6));
  EXPECT_NE(colour(4), colour(6)) << "completed and locked differ";
  EXPECT_EQ(cmd("get BonusButton1/Text"), "ok active=1 text=B1");
  // A locked bonus button names the level that opens it, three levels for each bonus: button 2
  // says level 6 and button 5 says level 15.
  for (int k = 2; k <= 5; ++k)
    EXPECT_EQ(cmd("get BonusButton" + std::to_string(k) + "/Text"),
              "ok active=1 text=after level " + std::to_string(3 * k))
        << k;
}
