// Key bindings as the controls read them every frame: a rebinding, a reset or a file loaded
// again acts at once.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/input.h"
#include "platform/keys.h"
#include "platform/settings.h"
#include "support/game_fixture.h"

TEST(KeysTest, HeldAndPressedFollowEveryChangeOfTheBindings) {
  std::string dir = freshTempDir("keys");
  std::ofstream(dir + "/defaults.toml") << "music_volume = 0.8\n";
  Settings::load(dir + "/defaults.toml", dir + "/user.toml");
  Input::reset();
  KeyBindings::define({"test", "test_honk", "Honk", "H", {"Up"}, "Pad X"});
  // Input is cleared first, so only the named key can satisfy the action. No frame passes before
  // the check, so the key must count as both held and newly pressed.
  auto holding = [](const std::string& key) {
    Input::reset();
    Input::keyDown(key);
    return KeyBindings::held("test_honk") && KeyBindings::down("test_honk");
  };
  EXPECT_TRUE(holding("H"));
  EXPECT_TRUE(holding("Up")) << "an alternate";
  EXPECT_TRUE(holding("Pad X"));
  // An empty string means the rebinding was accepted.
  ASSERT_EQ(KeyBindings::rebind("test_honk", "J"), "");
  EXPECT_TRUE(holding("J"));
  EXPECT_FALSE(holding("H")) << "the old key is free";
  // A pad name replaces the pad binding, so Pad X stops working.
  ASSERT_EQ(KeyBindings::rebind("test_honk", "Pad Y"), "");
  EXPECT_TRUE(holding("Pad Y"));
  EXPECT_FALSE(holding("Pad X"));
  ASSERT_EQ(KeyBindings::resetAll(), "");
  EXPECT_TRUE(holding("H"));
  EXPECT_TRUE(holding("Pad X"));
  // Goes past KeyBindings and writes the setting itself, under "keys." plus the action's id.
  Settings::set("keys.test_honk", "K");
  EXPECT_TRUE(holding("K")) << "a value set from the console";
  Settings::load(dir + "/defaults.toml", dir + "/user.toml");
  EXPECT_TRUE(holding("H")) << "the file read again";
  KeyBindings::define({"test", "test_honk", "Honk", "L", {}, ""});
  EXPECT_TRUE(holding("L")) << "the action defined again";
  EXPECT_FALSE(holding("Up"));
  // Called for its effect: L stays down, so the keyUp below has something to release.
  holding("L");
  Input::keyUp("L");
  EXPECT_TRUE(KeyBindings::up("test_honk"));
  Input::reset();
}
