// House adverts: a full-screen overlay over the running screen that freezes the game, closes by
// its button, and pays a rewarded video only once its countdown has run out.
#include "frontend/HouseAdvert.h"
#include "platform/ads.h"
#include "platform/time.h"
#include "support/game_fixture.h"

namespace {
// Drives the overlay as a player would, through text commands to a running game: a button asks for
// an advert, time is stepped, and the overlay, the frozen time scale and the stored coins are read
// back. Each test starts on LevelSelection with HouseAdvert installed as the advert provider. The
// rewarded test goes through an early close, a full countdown and a close by key; the interstitial
// test carries the overlay across a scene change.
class HouseAdvertTest : public GameTest {
 protected:
  void SetUp() override {
    HouseAdvert::install();
    startGame("Menu");
    ok("pref set privacy int 1");
    ok("load LevelSelection");
    ok("seconds 0.6");
  }
  void TearDown() override {
    HouseAdvert::uninstall();
    GameTest::TearDown();
  }
};

TEST_F(HouseAdvertTest, RewardedAdvertPaysOnlyAfterItsCountdown) {
  ok("press rewardVideo");
  ASSERT_NE(HouseAdvert::showing, nullptr);
  EXPECT_EQ(Time::timeScale, 0.f) << "the game stands still behind the advert";
  EXPECT_EQ(cmd("press LevelButton1").substr(0, 5), "error") << "the overlay covers the screen";
  ok("seconds 0.4");
  // The countdown runs on although the time scale is 0; after 0.4 s it still reads 5 s.
  EXPECT_EQ(cmd("get Countdown"), "ok active=1 text=Reward in 5 s");
  ok("press AdClose");
  ok("frames 2");
  EXPECT_EQ(HouseAdvert::showing, nullptr);
  EXPECT_EQ(Time::timeScale, 1.f);
  EXPECT_EQ(cmd("pref get totalCoins"), "ok int 1000") << "closed early: no reward";

  ok("press rewardVideo");
  ok("seconds 5.1");
  EXPECT_EQ(cmd("get Countdown"), "ok active=1 text=Reward earned! Close to collect your coins.");
  // Running out the countdown only earns the reward; the 1000 coins are added when the advert
  // closes.
  EXPECT_EQ(cmd("pref get totalCoins"), "ok int 1000");
  ok("press AdClose");
  ok("frames 2");
  EXPECT_EQ(cmd("pref get totalCoins"), "ok int 2000");
  EXPECT_EQ(cmd("get totalCoins"), "ok active=1 text=2000");
  // Both showings count, the one closed early too.
  EXPECT_EQ(Ads::shownCount(AdKind::Rewarded), 2);

  // The back key closes it as its button does, and reaches nothing beneath it.
  ok("press rewardVideo");
  ok("seconds 5.1");
  ASSERT_NE(HouseAdvert::showing, nullptr);
  ok("key Escape down");
  ok("key Escape up");
  ok("frames 2");
  EXPECT_EQ(HouseAdvert::showing, nullptr);
  EXPECT_EQ(cmd("pref get totalCoins"), "ok int 3000");
  // On this screen Escape would lead back to the menu, so half a second is left for such a change
  // to show.
  ok("seconds 0.5");
  EXPECT_EQ(cmd("scene"), "ok LevelSelection");
}

TEST_F(HouseAdvertTest, InterstitialClosesAtOnceAndOutlivesASceneChange) {
  Ads::loadInterstitial();
  ASSERT_TRUE(Ads::isInterstitialReady());
  Ads::showInterstitial();
  ASSERT_NE(HouseAdvert::showing, nullptr);
  EXPECT_FALSE(Ads::isRewardedVideoAvailable()) << "one advert at a time";
  ok("load Menu");
  ok("frames 2");
  EXPECT_EQ(cmd("get AdClose").substr(0, 11), "ok active=1");
  ok("seconds 0.4");
  ok("press AdClose");
  ok("frames 2");
  EXPECT_EQ(HouseAdvert::showing, nullptr);
  EXPECT_FALSE(Ads::isInterstitialReady()) << "a shown interstitial must be loaded again";
  // A hidden object would still answer with active=0; the error means the button is gone
  // altogether.
  EXPECT_EQ(cmd("get AdClose").substr(0, 5), "error");
}
}  // namespace
