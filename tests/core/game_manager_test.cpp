// The persistent game manager: first-run coins, one live copy, and the balance rule.
#include "support/game_fixture.h"

#include "core/GameManager1.h"
#include <fstream>

#include "platform/store.h"

// Starts whole games through console commands and reads the result from the stored preferences,
// GameManager1::instance and the static changeCoins. Coins are read after at least one frame has
// run, which gives the manager its chance to set itself up. Two tests hand startGame a chosen data
// directory, so that what is already on disk decides the outcome.
class GameManagerTest : public GameTest {};

TEST_F(GameManagerTest, FirstRunStoresStartingCoinsOnceOnly) {
  startGame();
  ok("frames 1");
  EXPECT_EQ(cmd("pref get totalCoins"), "ok int 1000");
  EXPECT_EQ(cmd("pref get Train1"), "ok int 1");
  EXPECT_EQ(cmd("pref get bonusLevelStatus"), "ok absent");
  ok("pref set totalCoins int 0");
  // Copied before the shutdown so that the second start opens the same store. The 0 written above
  // then tells a stored zero apart from an absent key.
  std::string dir = dataDir_;
  App::shutdown();
  startGame("", dir);
  ok("frames 1");
  EXPECT_EQ(cmd("pref get totalCoins"), "ok int 0") << "a spent balance is not topped up again";
  EXPECT_EQ(cmd("pref get Train1"), "ok int 1");
}

TEST_F(GameManagerTest, ASecondManagerRemovesItselfAndTheFirstKeepsItsBalance) {
  startGame();
  ok("frames 1");
  GameManager1* first = GameManager1::instance;
  ASSERT_TRUE(first);
  // Set in memory alone, so reading 4321 after the load shows that the first object survived.
  first->totalCoins = 4321;
  ok("load Menu");  // the menu holds a game manager of its own
  ok("frames 1");
  EXPECT_EQ(GameManager1::instance, first);
  EXPECT_EQ(World::findObjectsOfType<GameManager1>().size(), 1u);
  EXPECT_EQ(cmd("get GameManager1 GameManager1.totalCoins"), "ok 4321");
  ok("load Consent");
  EXPECT_EQ(GameManager1::instance, first);
}

TEST_F(GameManagerTest, BalanceRuleStartsFromTheStoredBalance) {
  startGame();
  ok("frames 1");
  GameManager1::instance->totalCoins = 50;  // stale in-memory copy
  Prefs::setInt("totalCoins", 3000);
  EXPECT_EQ(GameManager1::changeCoins(1000), 4000);
  EXPECT_EQ(Prefs::getInt("totalCoins"), 4000);
  EXPECT_EQ(GameManager1::instance->totalCoins, 4000);
  EXPECT_EQ(GameManager1::changeCoins(-5000), -1000) << "callers check the balance before charging";
  Prefs::setInt("totalCoins", 2147483000);
  // 2147483000 + 10000 is 9353 past the int maximum, so the sum is held there.
  EXPECT_EQ(GameManager1::changeCoins(10000), 2147483647) << "no wrap-around into a negative balance";
}

TEST_F(GameManagerTest, DamagedStoreIsSetAsideAndTheGameStartsFresh) {
  std::string dir = freshTempDir("damaged");
  { std::ofstream(dir + "/progress.db") << std::string(4096, 'z'); }
  startGame("", dir);
  EXPECT_NE(App::storeNote().find("moved to"), std::string::npos);
  ok("frames 1");
  EXPECT_EQ(cmd("pref get totalCoins"), "ok int 1000");
}
