// Settings layers: defaults, the user's file, the environment; secrets stay out of logs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/settings.h"
#include "support/game_fixture.h"

TEST(SettingsTest, UserFileAndEnvironmentOverrideDefaultsAndSecretsAreMasked) {
  std::string dir = freshTempDir("settings");
  std::ofstream(dir + "/defaults.toml") << "feed_url = \"https://a.example/feed.xml\"\ngame_number = 3\n"
                                           "weather_password = \"\"\nads_enabled = true\n";
  std::ofstream(dir + "/user.toml") << "game_number = 7\nweather_password = \"hunter2\"\n";
  setenv("RAILHAUL_FEED_URL", "https://b.example/feed.xml", 1);
  auto problems = Settings::load(dir + "/defaults.toml", dir + "/user.toml");
  unsetenv("RAILHAUL_FEED_URL");
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(Settings::get("feed_url"), "https://b.example/feed.xml");
  EXPECT_EQ(Settings::getInt("game_number"), 7);
  EXPECT_TRUE(Settings::getBool("ads_enabled"));
  EXPECT_EQ(Settings::get("weather_password"), "hunter2");
  EXPECT_EQ(Settings::printable("weather_password").find("hunter2"), std::string::npos);
  EXPECT_EQ(Settings::printable("game_number"), "7");
  std::filesystem::remove_all(dir);
}

TEST(SettingsTest, ABrokenUserFileIsReportedAndTheDefaultsStay) {
  std::string dir = freshTempDir("settings-bad");
  std::ofstream(dir + "/defaults.toml") << "game_number = 3\n";
  std::ofstream(dir + "/user.toml") << "game_number = = 9 [\n";
  auto problems = Settings::load(dir + "/defaults.toml", dir + "/user.toml");
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("user.toml"), std::string::npos);
  EXPECT_EQ(Settings::getInt("game_number"), 3);
  std::filesystem::remove_all(dir);
}
