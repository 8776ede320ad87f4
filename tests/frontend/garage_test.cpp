// The garage: fresh-install ownership, paging with the arrows, buying at the price and one coin
// short, the reward pop-up, sharing and the road on to the level.
#include "core/GameEnums1.h"
#include "core/GameManager1.h"
#include "frontend/TrainSelectionHandler.h"
#include "platform/settings.h"
#include "platform/store.h"
#include "platform/system.h"
#include "support/game_fixture.h"

namespace {
// Tests press buttons by name and then read the replies, the store and the selected train. click
// lets the handler's delay run out; tests about quick presses use the raw commands instead, so
// that several presses wait at once.
class GarageTest : public GameTest {
 protected:
  void open() {
    ok("load TrainSelection");
    ok("frames 1");
  }
  // A press of a garage button and the handler's quarter-second delay.
  void click(const std::string& button) {
    ok("press " + button);
    ok("seconds 0.3");
  }
  // Eleven characters are exactly "ok active=0" or "ok active=1"; a text after the state is cut
  // off. An expected "ok active=0" thus tells a hidden object from an error reply.
  std::string active(const std::string& name) { return cmd("get " + name).substr(0, 11); }
  // The result is -1 when no model is visible, as under the reward pop-up.
  int shownModel() {
    int shown = -1;
    for (int i = 0; i < 9; ++i)
      if (active("trainNo" + std::to_string(i)) == "ok active=1") {
        EXPECT_EQ(shown, -1) << "only one model is visible";
        shown = i;
      }
    return shown;
  }
};

TEST_F(GarageTest, FreshInstallOwnsTheFirstTrainAndTheArrowsStopAtBothEnds) {
  startGame("Menu");
  open();
  EXPECT_EQ(cmd("pref get TrainStatus0"), "ok int 1");
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(cmd("pref get TrainStatus" + std::to_string(i)), "ok int 0");
  EXPECT_EQ(active("leftArrow"), "ok active=0");
  EXPECT_EQ(active("playBtn"), "ok active=1");
  EXPECT_EQ(active("buyBtn"), "ok active=0");
  EXPECT_EQ(active("lockTexture"), "ok active=0");
  EXPECT_EQ(shownModel(), 0);
  auto* garage = TrainSelectionHandler::_instance;
  ASSERT_NE(garage, nullptr);
  EXPECT_EQ(cmd("get trainCost"), "ok active=1 text=" + std::to_string(garage->trainPrice[0]));
  for (int i = 1; i <= 8; ++i) {
    click("rightArrow");
    EXPECT_EQ(GameEnums1::i_CurrentTrainSelected, i);
    EXPECT_EQ(shownModel(), i);
    EXPECT_EQ(cmd("get trainCost"), "ok active=1 text=" + std::to_string(garage->trainPrice[i]));
    EXPECT_EQ(active("buyBtn"), "ok active=1");
    EXPECT_EQ(active("lockTexture"), "ok active=1");
    EXPECT_TRUE(garage->isPlayBtnEnable);
  }
  EXPECT_EQ(active("rightArrow"), "ok active=0");
  EXPECT_EQ(active("leftArrow"), "ok active=1");
  // At the ends the handler only redraws the controls.
  garage->OnClick("rightArrow");
  ok("seconds 0.3");
  EXPECT_EQ(GameEnums1::i_CurrentTrainSelected, 8);
}

TEST_F(GarageTest, QuickPressesEachActAQuarterSecondAfterThemInOrder) {
  startGame("Menu");
  open();
  ok("press rightArrow");
  // The frames set the two presses apart, so their delays run out apart too: 0.2 s later the first
  // has acted, and the second follows within another 0.1 s.
  ok("frames 6");
  // The left arrow is hidden at train 0, so the handler is called directly.
  ok("call TrainSelectionHandler TrainSelectionHandler.OnClick leftArrow");
  EXPECT_EQ(GameEnums1::i_CurrentTrainSelected, 0) << "nothing acts before its quarter second";
  ok("seconds 0.2");
  EXPECT_EQ(GameEnums1::i_CurrentTrainSelected, 1);
  EXPECT_EQ(shownModel(), 1);
  ok("seconds 0.1");
  EXPECT_EQ(GameEnums1::i_CurrentTrainSelected, 0) << "the later press acts later";
  EXPECT_EQ(shownModel(), 0);
}

// coins is the difference from the price: 0 is the exact balance, -1 one coin short.
struct BuyCase {
  int coins;
  bool bought;
};

TEST_F(GarageTest, BuyingNeedsTheWholePriceAndAnExactBalanceIsEnough) {
  for (BuyCase c : {BuyCase{0, true}, BuyCase{-1, false}}) {
    startGame("Menu");
    open();
    int price = TrainSelectionHandler::_instance->trainPrice[1];
    int coins = price + c.coins;
    ok("pref set totalCoins int " + std::to_string(coins));
    // The first opening gave the price; this one makes the garage take up the balance just written
    // to the store.
    open();
    click("rightArrow");
    click("buyBtn");
    int left = c.bought ? 0 : coins;
    SCOPED_TRACE(coins);
    EXPECT_EQ(cmd("pref get TrainStatus1"), c.bought ? "ok int 1" : "ok int 0");
    EXPECT_EQ(cmd("pref get totalCoins"), "ok int " + std::to_string(left));
    EXPECT_EQ(GameManager1::instance->totalCoins, left);
    EXPECT_EQ(cmd("get totalCoins"), "ok active=1 text=" + std::to_string(left));
    EXPECT_EQ(active("playBtn"), c.bought ? "ok active=1" : "ok active=0");
    EXPECT_EQ(active("buyBtn"), c.bought ? "ok active=0" : "ok active=1");
    // The next case needs a fresh install: with the old data train 1 would already be owned. The
    // game is shut down before its folder is deleted.
    App::shutdown();
    std::filesystem::remove_all(dataDir_);
  }
}

TEST_F(GarageTest, PlayOpensTheChosenLevelThroughLoadingWithTheChosenTrain) {
  startGame("Menu");
  ok("pref set UnloackedLevelsCount int 7");
  ok("pref set TrainStatus1 int 1");
  ok("load LevelSelection");
  ok("seconds 0.6");
  ok("press LevelButton7");
  ok("seconds 1.1");
  ASSERT_EQ(cmd("scene"), "ok TrainSelection");
  ok("frames 1");
  click("rightArrow");
  click("playBtn");
  EXPECT_EQ(cmd("scene"), "ok Loading");
  // The garage leaves the level's name here and the Loading scene goes on to it.
  EXPECT_EQ(GameEnums1::sSceneToBeLoaded, "Level7");
  ok("seconds 1.1");
  EXPECT_EQ(cmd("scene"), "ok Level7");
  EXPECT_EQ(GameEnums1::i_CurrentTrainSelected, 1);
}

TEST_F(GarageTest, RewardPopUpHidesTheModelAndTheVideoPaysAThousand) {
  startGame("Menu");
  open();
  click("rightArrow");
  click("rightArrow");
  click("BTN_FreeCoins");
  EXPECT_EQ(active("RewardPopUp"), "ok active=1");
  EXPECT_EQ(shownModel(), -1);
  ok("seconds 0.4");  // the panel pops in
  click("RewardWatch");
  ok("frames 2");
  EXPECT_EQ(cmd("pref get totalCoins"), "ok int 2000");
  EXPECT_EQ(cmd("get totalCoins"), "ok active=1 text=2000");
  ok("key Escape down");  // the back key closes the pop-up, not the garage
  ok("key Escape up");
  ok("seconds 0.3");
  EXPECT_EQ(cmd("scene"), "ok TrainSelection");
  EXPECT_EQ(active("RewardPopUp"), "ok active=0");
  // The model hidden under the pop-up comes back as the train chosen before, not as the first.
  EXPECT_EQ(shownModel(), 2);
}

TEST_F(GarageTest, ShareOpensEveryLevelAndGoesBackToTheFirstTrain) {
  startGame("Menu");
  open();
  click("rightArrow");
  click("rightArrow");
  click("ShowShare");
  ok("seconds 0.4");
  click("ShareFB");
  EXPECT_EQ(cmd("pref get ShareDone"), "ok int 1");
  EXPECT_EQ(cmd("pref get UnloackedLevelsCount"), "ok int 16");
  EXPECT_EQ(GameEnums1::i_CurrentTrainSelected, 0);
  EXPECT_EQ(shownModel(), 0);
  EXPECT_EQ(active("buyBtn"), "ok active=0") << "the owned first train is never offered for sale";
  EXPECT_EQ(active("playBtn"), "ok active=1");
  EXPECT_EQ(active("SharePopUp"), "ok active=0");
}

TEST_F(GarageTest, RateOpensTheStorePageAndBackAndHomeLeave) {
  std::vector<std::string> opened;
  // The opener records the address instead of opening it, and reports success.
  SystemServices::setOpener([&](const std::string& u) {
    opened.push_back(u);
    return true;
  });
  startGame("Menu");
  open();
  click("ShowRate");
  ok("seconds 0.4");
  click("RateUs");
  // The opener refers to the local list, so it is taken out before the assertion below, which
  // leaves the test at once when it fails.
  SystemServices::setOpener(nullptr);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], Settings::get("rate_url"));
  EXPECT_EQ(cmd("pref get RateDone"), "ok int 1");
  // This button goes straight to the menu, while the back button below passes through Loading.
  click("TEX_COINS_PLUS");
  EXPECT_EQ(cmd("scene"), "ok Menu");
  open();
  click("BTN_BACK");
  EXPECT_EQ(cmd("scene"), "ok Loading");
  EXPECT_EQ(GameEnums1::sSceneToBeLoaded, "LevelSelection");
}
}  // namespace

TEST_F(GarageTest, PlayAfterTheLastLevelWasCompletedOpensTheFirstLevel) {
  startGame("Menu");
  open();
  GameEnums1::iCurrentLevel = GameEnums1::iTotalLevels + 1;  // as completing level 16 leaves it
  // With 16 levels the number is now 17; the handler must turn it into Level1 rather than ask for
  // a seventeenth.
  click("playBtn");
  EXPECT_EQ(GameEnums1::sSceneToBeLoaded, "Level1");
  ok("seconds 1.1");
  EXPECT_EQ(cmd("scene"), "ok Level1");
}

TEST_F(GarageTest, APressActsOnlyOnTheTrainItWasMadeFor) {
  // Quick presses: the arrow acts first, and the second press was meant for the train before.
  struct Case {
    int from;  // the train shown at the presses (0 owned, 1 not)
    const char* second;
  } cases[] = {{0, "playBtn"}, {1, "buyBtn"}, {1, "BTN_FreeCoins"}};
  startGame("Menu");
  ok("pref set totalCoins int 10000");
  for (auto& c : cases) {
    open();
    // Each opening begins at train 0, so this many clicks bring up the train with that number.
    for (int i = 0; i < c.from; ++i) click("rightArrow");
    ok("press rightArrow");
    ok("press " + std::string(c.second));
    // Both presses were made with no time between them, so both delays have run out by now. The
    // arrow has changed the train by the time the second is handled, and that must cancel it: from
    // 0, train 1 is shown, not owned and not driven.
    ok("seconds 0.5");
    EXPECT_EQ(cmd("scene"), "ok TrainSelection") << c.second;
    EXPECT_EQ(GameEnums1::i_CurrentTrainSelected, c.from + 1) << c.second;
    EXPECT_EQ(cmd("pref get TrainStatus" + std::to_string(c.from + 1)), "ok int 0") << c.second;
    EXPECT_EQ(cmd("pref get totalCoins"), "ok int 10000") << c.second;
    EXPECT_EQ(active("RewardPopUp"), "ok active=0") << c.second;
    EXPECT_EQ(shownModel(), c.from + 1) << c.second;
  }
  // An unowned train is never driven, however the press reaches the handler.
  TrainSelectionHandler::_instance->OnClick("playBtn");
  // After the last case train 2 is shown and unowned; the direct call goes past the hidden play
  // button, and the scene must not change.
  ok("seconds 0.3");
  EXPECT_EQ(cmd("scene"), "ok TrainSelection");
}
