// The first scenes of an app run: consent on the first start only, start screen, loading.
#include "support/game_fixture.h"

#include "core/GameEnums1.h"
#include "core/GameManager1.h"
#include "platform/ads.h"
#include "platform/settings.h"
#include "platform/store.h"
#include "platform/system.h"

// Drives the opening scenes through console commands and checks the active scene, the stored
// preferences and the calls that reach the platform services. Delays of about a second are pinned
// from both sides where it matters: one look shortly before the change and one shortly after.
// Scenes reached include the consent notice, the start screen and the loading screen with good and
// bad targets.
class AppStartTest : public GameTest {};

TEST_F(AppStartTest, FirstStartShowsNoticeAndStoresPrivacyAtOnce) {
  startGame();
  EXPECT_EQ(cmd("scene"), "ok Consent");
  ok("frames 1");
  EXPECT_EQ(cmd("get PrivacyPopUp"), "ok active=1");
  // Checked before AcceptClick is pressed: the preference is stored when the notice appears, not
  // when it is accepted.
  EXPECT_EQ(cmd("pref get privacy"), "ok int 1");
  ok("seconds 3");
  EXPECT_EQ(cmd("scene"), "ok Consent") << "the notice waits for the accept button";
  ok("press AcceptClick");
  ok("frames 1");
  EXPECT_EQ(cmd("scene"), "ok StartScene");
}

TEST_F(AppStartTest, QuittingDuringTheNoticeDoesNotShowItAgain) {
  startGame();
  ok("frames 2");
  // The second start must use the same data folder, or the stored preference would be gone and the
  // notice would show again.
  std::string dir = dataDir_;
  App::shutdown();
  startGame("", dir);
  ok("frames 1");
  EXPECT_EQ(cmd("get PrivacyPopUp"), "ok active=0");
  ok("seconds 0.9");
  EXPECT_EQ(cmd("scene"), "ok Consent");
  // Together with the 0.9 seconds above this makes 1.1, just past the one-second wait.
  ok("seconds 0.2");
  EXPECT_EQ(cmd("scene"), "ok StartScene") << "later starts pass through in about one second";
}

TEST_F(AppStartTest, NoticeLinksOpenOnlyWebAddressesAndLeaveTheNoticeOpen) {
  std::vector<std::string> opened;
  // Records each address instead of opening a browser.
  SystemServices::setOpener([&](const std::string& u) {
    opened.push_back(u);
    return true;
  });
  startGame();
  ok("frames 1");
  ok("press PrivacyClick");
  // A non-web address must not reach the opener, so the list below holds only the privacy link.
  Settings::set("terms_url", "file:///etc/passwd");
  ok("press TermsClick");
  // The opener refers to a local vector, so it is removed before the test ends.
  SystemServices::setOpener(nullptr);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], Settings::get("privacy_url"));
  EXPECT_EQ(cmd("get PrivacyPopUp"), "ok active=1");
}

TEST_F(AppStartTest, StartScreenAsksForLocationEveryVisitAndShowsTheBanner) {
  startGame("StartScene");
  Settings::set("permission.android.permission.ACCESS_FINE_LOCATION", "denied");
  // Starting in StartScene may already have asked, so only the increase over the two loads counts.
  int before = Permissions::requestCount("android.permission.ACCESS_FINE_LOCATION");
  ok("load StartScene");
  ok("load StartScene");
  EXPECT_EQ(Permissions::requestCount("android.permission.ACCESS_FINE_LOCATION"), before + 2);
  EXPECT_FALSE(Ads::bannerShown());
  ok("seconds 1.1");
  EXPECT_TRUE(Ads::bannerShown());
  ok("press PlayGame");
  EXPECT_EQ(cmd("scene"), "ok Menu");
}

TEST_F(AppStartTest, LoadingOpensItsTargetAfterOneSecondAndKeepsIt) {
  startGame("StartScene");
  GameEnums1::sSceneToBeLoaded = "LevelSelection";
  // The target is set only once, before the loop: the second round passes only if loading has left
  // it in place.
  for (int round = 0; round < 2; ++round) {
    ok("load Loading");
    ok("seconds 0.95");
    EXPECT_EQ(cmd("scene"), "ok Loading");
    ok("seconds 0.1");
    EXPECT_EQ(cmd("scene"), "ok LevelSelection") << "round " << round;
  }
  EXPECT_EQ(GameEnums1::sSceneToBeLoaded, "LevelSelection");
}

TEST_F(AppStartTest, EveryTargetOfTheBuildListLoads) {
  startGame("StartScene");
  for (const auto& name : World::buildList().scenes) {
    // loadSceneNow returns an error text; empty means the scene opened.
    EXPECT_EQ(World::loadSceneNow(name), "") << name;
    EXPECT_EQ(World::activeSceneName(), name);
  }
}

TEST_F(AppStartTest, TheLoadingScreenGoesBackToTheMenuForASceneThatCannotOpen) {
  startGame("StartScene");
  // One scene that is not there at all, one whose file is refused.
  World::addSceneSource([](const std::string& name) -> std::optional<std::string> {
    if (name == "DamagedForLoading") return std::string("{ not json");
    return std::nullopt;
  });
  for (const char* target : {"Level17", "DamagedForLoading"}) {
    GameEnums1::sSceneToBeLoaded = target;
    ok("load Loading");
    ok("seconds 1.1");
    EXPECT_EQ(cmd("scene"), "ok Menu") << target;
  }
}
