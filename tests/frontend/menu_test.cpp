// The main menu and the mode selection: the one-time privacy notice, the balance, the banner,
// scene changes by button and outside pages that open only as web addresses.
#include "core/GameEnums1.h"
#include "platform/ads.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/settings.h"
#include "platform/system.h"
#include "promo/ReadXML.h"
#include "support/game_fixture.h"

namespace {
// Plays through the menu and the mode selection by pressing buttons and keys, then reads the
// scene, the panels, the prefs and the advert state. Most tests set the privacy pref to 1 and
// reload the menu through open(), because the one-time notice would otherwise lie over the
// buttons. Tests about outside pages swap in an opener that only records addresses, so no browser
// starts, and take it out again before they end.
class MenuTest : public GameTest {
 protected:
  void open() {
    ok("load Menu");
    ok("seconds 0.5");
  }
  std::string active(const std::string& name) { return cmd("get " + name).substr(0, 11); }
};

TEST_F(MenuTest, PrivacyNoticeShowsOnTheFirstOpeningOnly) {
  startGame("Menu");
  ok("frames 1");
  EXPECT_EQ(active("PrivacyPopUp"), "ok active=1");
  // The pref is written as the notice appears, not when it is closed, so a player who quits with
  // it open does not see it again.
  EXPECT_EQ(cmd("pref get privacy"), "ok int 1");
  EXPECT_TRUE(Screen::neverSleep);
  ok("seconds 0.5");
  ok("press ClosePrivacy");
  EXPECT_EQ(active("PrivacyPopUp"), "ok active=0");
  open();
  EXPECT_EQ(active("PrivacyPopUp"), "ok active=0");
  EXPECT_EQ(cmd("get totalCoins"), "ok active=1 text=1000");
}

TEST_F(MenuTest, BannerAndInterstitialAreAskedForTwoSecondsAfterOpening) {
  startGame("Menu");
  // Time counts from the opening of the scene: nothing yet at 1.9 s, both adverts at 2.1 s.
  ok("seconds 1.9");
  EXPECT_FALSE(Ads::bannerShown());
  ok("seconds 0.2");
  EXPECT_TRUE(Ads::bannerShown());
  EXPECT_TRUE(Ads::isInterstitialReady());
}

// One way out of the menu. With viaLoading set, the Loading scene comes first and the real target
// waits in GameEnums1::sSceneToBeLoaded.
struct SceneCase {
  const char* panel;  // pressed first to show the button, or null
  const char* button;
  const char* scene;
  bool viaLoading;
};

TEST_F(MenuTest, ButtonsOpenTheirScenesDirectlyOrThroughLoading) {
  const SceneCase cases[] = {
      {nullptr, "Play", "LevelSelection", true},
      {nullptr, "weather", "weatherReport", false},
      {nullptr, "FbShareTrain", "TrainSelection", false},
      {"Modes", "goToTruckGame", "MainMenu", false},
      {"Modes", "goToManageTrainLevelSelection", "ManageTrainLevelSelection", false},
  };
  ok("pref set privacy int 1");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    startGame("Menu");
    ok("pref set privacy int 1");
    open();
    if (c.panel) {
      ok(std::string("press ") + c.panel);
      // The panel needs time to open before its buttons can be pressed.
      ok("seconds 0.6");
    }
    ok(std::string("press ") + c.button);
    // Checked with no frame stepped in between: the press changes the scene at once, either to
    // Loading or to the target itself.
    EXPECT_EQ(cmd("scene"), std::string("ok ") + (c.viaLoading ? "Loading" : c.scene));
    if (c.viaLoading) {
      EXPECT_EQ(GameEnums1::sSceneToBeLoaded, c.scene);
      ok("seconds 1.1");
      EXPECT_EQ(cmd("scene"), std::string("ok ") + c.scene);
    }
    App::shutdown();
    std::filesystem::remove_all(dataDir_);
  }
  // The train sharing button also leaves a mark in the prefs, besides opening its scene.
  startGame("Menu");
  open();
  ok("press FbShareTrain");
  EXPECT_EQ(cmd("pref get FbTrainShareBtn"), "ok int 1");
}

TEST_F(MenuTest, OutsidePagesOpenOnlyWebAddresses) {
  std::vector<std::string> opened;
  SystemServices::setOpener([&](const std::string& u) {
    opened.push_back(u);
    return true;
  });
  startGame("Menu");
  ok("pref set privacy int 1");
  open();
  // Starts like a web address but holds spaces and shell characters, so it must be refused as a
  // whole.
  Settings::set("more_games_url", "https://example.org/more games; rm -rf ~");
  for (const char* b : {"more games", "LikeUs"}) ok(std::string("press ") + b);
  ok("seconds 0.4");
  ok("press Settings");
  ok("seconds 0.4");
  ok("press privacy");
  Settings::set("terms_url", "javascript:alert(1)");
  ok("press terms");
  // The opener refers to the local list by reference, so it has to go before the list does.
  SystemServices::setOpener(nullptr);
  // Four presses leave two entries, in the order pressed: the store page and the privacy page. The
  // malformed address and the javascript one never reach the opener.
  EXPECT_EQ(opened, (std::vector<std::string>{Settings::get("store_url"), Settings::get("privacy_url")}));
  ok("press CloseSettings");
  EXPECT_EQ(active("Settings"), "ok active=0");
}

TEST_F(MenuTest, PromotionClickOpensTheFeedLinkThenHidesThePanel) {
  std::vector<std::string> opened;
  SystemServices::setOpener([&](const std::string& u) {
    opened.push_back(u);
    return true;
  });
  startGame("Menu");
  ok("pref set privacy int 1");
  open();
  // An empty link opens nothing but still hides the panel; the second link does both.
  for (const char* link : {"", "https://example.org/promoted"}) {
    ReadXML::crossPromoLink = link;
    // The panel is inactive at this point in the second round, since the first click hid it, so
    // the search has to include inactive objects.
    World::findIncludingInactive("CrossPromo")->setActive(true);
    ok("seconds 0.4");
    ok("press ClickPromo");
    EXPECT_EQ(active("CrossPromo"), "ok active=0");
  }
  // The link is a static field and would otherwise stay set for later tests.
  ReadXML::crossPromoLink.clear();
  SystemServices::setOpener(nullptr);
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/promoted"});
}

TEST_F(MenuTest, QuitAsksFirstThenEndsTheApp) {
  startGame("Menu");
  ok("pref set privacy int 1");
  open();
  ok("press Exit");
  ok("seconds 0.4");
  ok("press exitno");
  // Answering no must leave the quit request unset, or the later check for yes would prove
  // nothing.
  EXPECT_FALSE(Engine::quitRequested());
  ok("press Exit");
  ok("seconds 0.4");
  ok("press exityes");
  EXPECT_TRUE(Engine::quitRequested());
}

TEST_F(MenuTest, BackKeyClosesTheTopmostPanelFirst) {
  startGame("Menu");
  ok("pref set privacy int 1");
  open();
  ok("press Modes");
  ok("seconds 0.6");
  ok("key Escape down");
  ok("key Escape up");
  EXPECT_EQ(active("ModeSelection"), "ok active=0");
  EXPECT_EQ(active("ExitPopUp"), "ok active=0") << "one press closes one panel";
  // With no panel left open, the same key now brings up the exit question, and a third press takes
  // it away again without quitting.
  ok("key Escape down");
  ok("key Escape up");
  EXPECT_EQ(active("ExitPopUp"), "ok active=1");
  ok("seconds 0.5");
  ok("key Escape down");
  ok("key Escape up");
  EXPECT_EQ(active("ExitPopUp"), "ok active=0");
  EXPECT_FALSE(Engine::quitRequested());
  ok("load LevelSelection");
  ok("seconds 0.6");
  // Key down alone is enough to leave the level selection; no release is needed.
  ok("key Escape down");
  EXPECT_EQ(cmd("scene"), "ok Loading");
  EXPECT_EQ(GameEnums1::sSceneToBeLoaded, "Menu");
}

TEST_F(MenuTest, ModeSelectionButtonsLeaveForTheirModes) {
  const std::pair<const char*, const char*> cases[] = {
      {"goToTrainSelectionPage", "TrainSelection"},
      {"goToManageTrainLevelSelection", "ManageTrainLevelSelection"},
      {"goToTruckGame", "MainMenu"},
      {"backBtnPressed", "Menu"},
  };
  startGame("ModeSelection");
  ok("pref set privacy int 1");
  for (auto [button, scene] : cases) {
    ok("load ModeSelection");
    ok("seconds 0.8");
    // Unlike on the menu, where it takes two seconds, the banner is already up 0.8 s after
    // opening.
    EXPECT_TRUE(Ads::bannerShown());
    ok(std::string("press ") + button);
    // All of these scenes open directly, the menu included, with no Loading scene in between.
    EXPECT_EQ(cmd("scene"), std::string("ok ") + scene) << button;
  }
}
}  // namespace
