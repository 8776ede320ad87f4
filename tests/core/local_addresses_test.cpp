// The test run itself keeps to this machine: the game started by a test reaches no address
// beyond 127.0.0.1 unless the test gives it one, and opens no browser.
#include "support/game_fixture.h"

#include "platform/settings.h"

class LocalAddressesTest : public GameTest {};

TEST_F(LocalAddressesTest, EveryAddressTheGameWouldReachIsOnThisMachine) {
  startGame("Menu");
  int addresses = 0;
  for (const std::string& key : Settings::keys()) {
    std::string v = Settings::get(key);
    size_t at = v.find("://");
    if (at == std::string::npos) continue;
    ++addresses;
    std::string host = v.substr(at + 3, v.find_first_of(":/?#", at + 3) - (at + 3));
    EXPECT_TRUE(host == "127.0.0.1" || host == "localhost") << key << " = " << v;
  }
  EXPECT_GE(addresses, 7) << "feed, weather service, store and the other pages";
  EXPECT_EQ(Settings::get("browser_command"), "true");
}
