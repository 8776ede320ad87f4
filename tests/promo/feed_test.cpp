// The promotion feed on the main menu against local servers: once per run, the entry of this
// game, both pictures, hostile links, broken and oversized pictures, and the saved copies.
#include <filesystem>

#include "core/GameManager1.h"
#include "platform/object.h"
#include "platform/picture.h"
#include "platform/scene.h"
#include "platform/system.h"
#include "platform/ui.h"
#include "promo/ReadXML.h"
#include "support/web_fixture.h"

namespace {
// Points the feed_url setting at a page of the local test servers, opens the Menu scene and reads
// the outcome back from ReadXML's static fields, the CrossPromo object and the loaded pictures.
// Those statics outlast a scene, so a test that wants a second fetch within itself calls
// ReadXML::resetRun first. The helpers use the found objects unchecked and therefore need a Menu
// that is already open.
class FeedTest : public WebGameTest {
 protected:
  // Pass dataDir to start on the saved files of an earlier run, as the test without a server does;
  // left empty, the test has no earlier copies to fall back on.
  void openMenu(const std::string& feed, const std::string& dataDir = "") {
    start("Menu", [&] { Settings::set("feed_url", servers().https("/feed/" + feed + ".xml")); }, dataDir);
    settle();
    ok("frames 2");
  }
  // A hidden pop-up is an inactive object, so the search has to include inactive ones; otherwise a
  // closed pop-up could not be told from a missing one.
  bool popUp() { return World::findIncludingInactive("CrossPromo")->activeSelf(); }
  std::string promoSprite() {
    return World::findIncludingInactive("CrossPromo/Panel/PromoImage")->getComponent<Image>()->sprite;
  }
  std::string smallTexture() { return GameManager1::getInstance()->downloadNow_texture; }
  int feedRequests() {
    int n = 0;
    // rfind with position 0 matches only at the start of the path, so a picture request such as
    // /pic/300x600.png adds nothing to the count.
    for (auto& [path, auth] : servers().requests()) n += path.rfind("/feed/", 0) == 0;
    return n;
  }
};

TEST_F(FeedTest, EntryOfThisGameGivesLinksPicturesAndThePopUp) {
  openMenu("good");
  EXPECT_EQ(ReadXML::crossPromoLink, "https://games.example.org/tanker");
  EXPECT_EQ(ReadXML::downloadNow_gotolink, "https://games.example.org/get");
  EXPECT_EQ(ReadXML::promocode, "SPRING");
  EXPECT_EQ(ReadXML::rateme_text, "Rate us");
  EXPECT_EQ(ReadXML::rateme_id, "3");
  EXPECT_TRUE(popUp());
  Picture* large = Pictures::find(promoSprite());
  ASSERT_NE(large, nullptr);
  EXPECT_EQ(large->width, 600) << "landscape menus take the 'imagel' picture";
  EXPECT_EQ(large->height, 300);
  Picture* small = Pictures::find(smallTexture());
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small->width, 64);
  for (auto& [path, auth] : servers().requests()) EXPECT_EQ(auth, "") << "the feed needs no account";

  // The opener records the address instead of starting a browser. It holds a reference to this
  // local string, so it is taken out again before the test ends.
  std::string opened;
  SystemServices::setOpener([&](const std::string& u) {
    opened = u;
    return true;
  });
  ok("press ClickPromo");
  SystemServices::setOpener(nullptr);
  EXPECT_EQ(opened, "https://games.example.org/tanker");
  EXPECT_FALSE(popUp());
}

TEST_F(FeedTest, ASecondMenuVisitInTheRunSendsNoSecondRequest) {
  openMenu("good");
  ok("load LevelSelection");
  ok("frames 2");
  ok("load Menu");
  ok("frames 2");
  settle(1);
  // The Menu scene was loaded twice, yet the servers may have seen one feed request only.
  EXPECT_EQ(feedRequests(), 1);
  EXPECT_FALSE(popUp()) << "the pop-up shows once per run";
}

TEST_F(FeedTest, FeedWithoutThisGamesEntryLeavesNoLinksAndNoPopUp) {
  openMenu("other");
  EXPECT_EQ(ReadXML::crossPromoLink, "");
  EXPECT_EQ(ReadXML::downloadNow_gotolink, "");
  EXPECT_FALSE(popUp());
  EXPECT_EQ(smallTexture(), "");
  ok("press Play");
  ok("seconds 1.5");
  EXPECT_EQ(World::activeSceneName(), "LevelSelection") << "the menu keeps working";
}

TEST_F(FeedTest, BrokenLargePictureStillSetsTheDownloadTextureAndLink) {
  openMenu("brokenlarge");
  // The pop-up depends on the large picture; the small picture and its link must come through on
  // their own.
  EXPECT_FALSE(popUp());
  EXPECT_NE(Pictures::find(smallTexture()), nullptr);
  EXPECT_EQ(ReadXML::downloadNow_gotolink, "https://games.example.org/get");
  EXPECT_NE(log().find("large promotion picture cannot be used"), std::string::npos);
}

TEST_F(FeedTest, HostileLinksAreRefused) {
  for (const char* feed : {"hostile", "filelink"}) {
    // The feed is read once per run, so without this reset the second pass could be judged by what
    // the first one left.
    ReadXML::resetRun();
    openMenu(feed);
    EXPECT_EQ(ReadXML::crossPromoLink, "") << feed;
    EXPECT_EQ(ReadXML::downloadNow_gotolink, "") << feed;
  }
  std::string opened;
  SystemServices::setOpener([&](const std::string& u) {
    opened = u;
    return true;
  });
  // Two links have a scheme that is not for the web, and four are https links carrying shell
  // characters. Each must be turned down before the opener is reached, which is why the recorded
  // address stays empty.
  for (const char* link : {"javascript:alert(1)", "file:///etc/passwd", "https://x.example/$(reboot)",
                           "https://x.example/a;rm -rf", "https://x.example/`id`", "https://x.example/a|b"})
    EXPECT_FALSE(SystemServices::openUrl(link)) << link;
  SystemServices::setOpener(nullptr);
  EXPECT_EQ(opened, "");
}

TEST_F(FeedTest, PortraitScreensTakeThePortraitPicture) {
  start("Menu", [&] { Settings::set("feed_url", servers().https("/feed/other.xml")); });
  settle();
  // The first start used a feed without this game's entry. After the reset the same component can
  // be started again by hand, now with isPortrait set and the good feed.
  ReadXML::resetRun();
  Settings::set("feed_url", servers().https("/feed/good.xml"));
  GameObject* host = World::findIncludingInactive("ReadXML");
  auto* r = host->getComponent<ReadXML>();
  r->isPortrait = true;
  r->Start();
  settle();
  Picture* large = Pictures::find(promoSprite());
  ASSERT_NE(large, nullptr);
  // The same feed gives 600 x 300 to a landscape menu, so the swapped sides show which of its two
  // large pictures was taken.
  EXPECT_EQ(large->width, 300);
  EXPECT_EQ(large->height, 600);
  EXPECT_EQ(r->crossPromoImage, servers().https("/pic/300x600.png"));
}

TEST_F(FeedTest, PicturesDeclaringHugeSizesAreNotDecoded) {
  std::string error;
  // The eight bytes are the PNG signature, with no header behind them. Failure is reported as an
  // empty name together with an error text.
  EXPECT_EQ(Pictures::create(std::string("\x89PNG\r\n\x1a\n", 8) + "junk", error), "");
  EXPECT_FALSE(error.empty());
  // The server's giant picture: a valid header of 5000 x 5000 pixels, beyond the 4096 a side allowed.
  start("Menu", [&] { Settings::set("feed_url", "https://127.0.0.1:1/"); });
  bool done = false;
  Web::get(servers().https("/pic/giant.png"), [&](const WebReply& reply) {
    // A failed assertion here leaves only the callback, so done stays false and the wait at the
    // end fails as well.
    ASSERT_TRUE(reply.ok());
    EXPECT_EQ(Pictures::create(reply.body, error), "");
    EXPECT_NE(error.find("5000x5000"), std::string::npos) << error;
    done = true;
  }, WebKind::Picture);
  EXPECT_TRUE(pumpUntil([&] { return done; }));
}

TEST_F(FeedTest, WithoutTheServerTheSavedFeedAndPicturesStandIn) {
  openMenu("good");
  ASSERT_TRUE(popUp());
  // The directory is taken out of the fixture's field so that the second start gets it explicitly,
  // and is put back afterwards.
  const std::string data = dataDir_;
  dataDir_.clear();
  // Next run: the feed's address is the same, but the server refuses every picture and feed.
  servers().stop();
  openMenu("good", data);
  dataDir_ = data;
  EXPECT_TRUE(popUp());
  EXPECT_EQ(ReadXML::crossPromoLink, "https://games.example.org/tanker");
  EXPECT_NE(Pictures::find(smallTexture()), nullptr);
  std::string error;
  // This test stopped the servers, so it leaves them running again as it found them.
  ASSERT_TRUE(servers().start(error)) << error;
}
}  // namespace
