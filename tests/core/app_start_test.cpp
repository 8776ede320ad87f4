// The first scenes of an app run: consent on the first start only, start screen, loading.
#include "support/game_fixture.h"

#include "core/GameEnums1.h"
#include "core/GameManager1.h"
#include "platform/store.h"

class AppStartTest : public GameTest {};

TEST_F(AppStartTest, FirstStartShowsNoticeAndStoresPrivacyAtOnce) {
  startGame();
  EXPECT_EQ(cmd("scene"), "ok Consent");
  ok("frames 1");
  EXPECT_EQ(cmd("get PrivacyPopUp"), "ok active=1");
  EXPECT_EQ(cmd("pref get privacy"), "ok int 1");
  ok("seconds 3");
  EXPECT_EQ(cmd("scene"), "ok Consent") << "the notice waits for the accept button";
  ok("press AcceptClick");
  ok("frames 1");
  EXPECT_EQ(cmd("scene"), "ok StartScene");
}
