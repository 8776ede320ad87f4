// Settings layers: defaults, the user's file, the environment; secrets stay out of logs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "platform/settings.h"
#include "support/game_fixture.h"

// Checks how settings are layered and written back, using real files in temporary folders. The
// tests write a defaults file and usually a user file, call Settings::load, and then read values
// through the typed getters; a second load of the same files stands for the next start of the
// game. Settings is reached through static calls, so its state is shared and each test loads its
// own files before reading. An empty string from choose or forget, or an empty list from load,
// means success.
extern char** environ;

// The layers are checked from a clean environment: the test run's own RAILHAUL_ variables (its
// local stand-ins for outside addresses, a developer's exports) are put back afterwards.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Entries are copied first and removed in a second loop, because unsetenv changes the very
    // array this loop walks.
    for (char** e = environ; e && *e; ++e)
      if (std::string_view(*e).rfind("RAILHAUL_", 0) == 0) saved_.emplace_back(*e);
    for (auto& kv : saved_) unsetenv(kv.substr(0, kv.find('=')).c_str());
  }
  void TearDown() override {
    for (auto& kv : saved_) {
      // Splits at the first '=', so a value that itself contains '=' comes back whole. Only saved
      // variables are restored here, so a test has to unset the ones it sets itself.
      size_t eq = kv.find('=');
      setenv(kv.substr(0, eq).c_str(), kv.substr(eq + 1).c_str(), 1);
    }
  }
  std::vector<std::string> saved_;
};

// Each key stands for one case: feed_url is taken from the environment, game_number from the user
// file (7 over 3), ads_enabled from the defaults alone, and weather_password is readable through
// get but hidden by printable.
TEST_F(SettingsTest, UserFileAndEnvironmentOverrideDefaultsAndSecretsAreMasked) {
  std::string dir = freshTempDir("settings");
  std::ofstream(dir + "/defaults.toml") << "feed_url = \"https://a.example/feed.xml\"\ngame_number = 3\n"
                                           "weather_password = \"\"\nads_enabled = true\n";
  std::ofstream(dir + "/user.toml") << "game_number = 7\nweather_password = \"hunter2\"\n";
  setenv("RAILHAUL_FEED_URL", "https://b.example/feed.xml", 1);
  auto problems = Settings::load(dir + "/defaults.toml", dir + "/user.toml");
  // Removed before the values are read, so the feed_url check below also shows that the
  // environment is taken in during load.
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

TEST_F(SettingsTest, ABrokenUserFileIsReportedAndTheDefaultsStay) {
  std::string dir = freshTempDir("settings-bad");
  std::ofstream(dir + "/defaults.toml") << "game_number = 3\n";
  std::ofstream(dir + "/user.toml") << "game_number = = 9 [\n";
  auto problems = Settings::load(dir + "/defaults.toml", dir + "/user.toml");
  // ASSERT rather than EXPECT, since the next line indexes the first problem.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("user.toml"), std::string::npos);
  EXPECT_EQ(Settings::getInt("game_number"), 3);
  std::filesystem::remove_all(dir);
}

namespace {
// Returns the raw text of the file, or an empty string if it cannot be opened.
std::string slurp(const std::string& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

TEST_F(SettingsTest, ChoicesAreWrittenBackAndReadAtTheNextStartWithTheEnvironmentStillWinning) {
  std::string dir = freshTempDir("settings-write");
  std::ofstream(dir + "/defaults.toml") << "reminders_enabled = true\nmusic_volume = 0.8\nfeed_url = \"a\"\n";
  std::string user = dir + "/config/settings.toml";  // its folder does not exist yet
  Settings::load(dir + "/defaults.toml", user);
  ASSERT_EQ(Settings::choose("reminders_enabled", "false"), "");
  ASSERT_EQ(Settings::choose("music_volume", "0.25"), "");
  ASSERT_EQ(Settings::choose("keys.brake", "B"), "");
  ASSERT_EQ(Settings::choose("feed_url", "say \"hi\"\n"), "") << "any text survives the round trip";
  for (auto& e : std::filesystem::directory_iterator(dir + "/config"))
    EXPECT_EQ(e.path().filename(), "settings.toml") << "no temporary file is left beside it";
  // The dotted key keys.brake is stored as brake inside a [keys] table.
  EXPECT_NE(slurp(user).find("[keys]"), std::string::npos);
  ASSERT_EQ(Settings::choose("effects_volume", "0.41"), "");
  EXPECT_NE(slurp(user).find("\neffects_volume = 0.41\n"), std::string::npos) << "decimals as a player writes them\n"
                                                                             << slurp(user);

  setenv("RAILHAUL_MUSIC_VOLUME", "0.5", 1);
  auto problems = Settings::load(dir + "/defaults.toml", user);
  EXPECT_TRUE(problems.empty());
  // The defaults file says true, so false can only come from the choice written earlier.
  EXPECT_FALSE(Settings::getBool("reminders_enabled", true));
  EXPECT_EQ(Settings::get("keys.brake"), "B");
  EXPECT_EQ(Settings::get("feed_url"), "say \"hi\"\n");
  EXPECT_DOUBLE_EQ(Settings::getDouble("music_volume"), 0.5) << "the environment wins over the file";
  // The choice is hidden by the environment but must still reach the file: the load after unsetenv
  // reads 0.3, not the earlier 0.25.
  ASSERT_EQ(Settings::choose("music_volume", "0.3"), "");
  EXPECT_DOUBLE_EQ(Settings::getDouble("music_volume"), 0.5) << "and over a choice made in this run";
  unsetenv("RAILHAUL_MUSIC_VOLUME");

  Settings::load(dir + "/defaults.toml", user);
  EXPECT_DOUBLE_EQ(Settings::getDouble("music_volume"), 0.3);
  ASSERT_EQ(Settings::forget({"music_volume", "keys.brake"}), "");
  EXPECT_DOUBLE_EQ(Settings::getDouble("music_volume"), 0.8) << "forgetting a choice brings the default back";
  // Loads again to show that forget also changed the file: keys.brake is gone, while
  // reminders_enabled, which was not forgotten, keeps its choice.
  Settings::load(dir + "/defaults.toml", user);
  EXPECT_EQ(Settings::get("keys.brake"), "");
  EXPECT_FALSE(Settings::getBool("reminders_enabled", true));
  std::filesystem::remove_all(dir);
}

// Runs two passes over the same cases. The first reads the file as a player wrote it; the choose
// at the end of the pass makes the game rewrite it, and the second must find the same values and
// types in that output.
TEST_F(SettingsTest, ValuesReadBackExactlyAndKeepTheirTypeWhenTheFileIsWrittenAgain) {
  struct Case {
    const char* key;
    const char* inFile;  // as the player wrote it
    const char* text;    // as the game reads it
  } cases[] = {
      {"lat", "51.50735123456789", "51.50735123456789"},  // more decimals than six
      {"lon", "-0.12775829", "-0.12775829"},
      {"big", "1e300", "1e+300"},
      {"tiny", "1.5e-9", "1.5e-09"},
      {"whole_decimal", "2.0", "2.0"},
      {"count", "9007199254740993", "9007199254740993"},  // above what a double holds exactly
      {"negative", "-42", "-42"},
      {"flag", "true", "true"},
      {"words", "\"0.1000000\"", "0.1000000"},
      {"sign", "\"-inf\"", "-inf"},
      {"code", "\"007\"", "007"},
      {"\"two words\"", "\"a\\tb\"", "a\tb"},  // a key that must be quoted
      {"keys.brake", "\"B\"", "B"},
  };
  std::string dir = freshTempDir("settings-exact");
  std::ofstream(dir + "/defaults.toml") << "feed_url = \"a\"\n";
  std::string user = dir + "/user.toml";
  {
    std::ofstream out(user);
    // Dotted keys are skipped here and written under the [keys] header instead. That header has to
    // come last, because in TOML the keys that follow a header belong to its table.
    for (const Case& c : cases)
      if (!std::strchr(c.key, '.')) out << c.key << " = " << c.inFile << "\n";
    out << "[keys]\nbrake = \"B\"\n";
  }
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_TRUE(Settings::load(dir + "/defaults.toml", user).empty());
    for (const Case& c : cases) {
      // Takes the quotes off a key that needs them in the file: "two words" is 11 characters with
      // quotes, so 9 are kept from offset 1.
      std::string key = c.key[0] == '"' ? std::string(c.key + 1, std::strlen(c.key) - 2) : c.key;
      EXPECT_EQ(Settings::get(key), c.text) << c.key << (pass ? " after the game wrote the file" : "");
      // Only numbers and booleans are checked for their type; the other cases are text and are
      // quoted anyway.
      if (c.inFile[0] != '"') {
        // The added newline lets the search match a key on the first line too, and keeps it from
        // matching the tail of a longer key.
        std::string written = "\n" + slurp(user);
        size_t at = written.find(std::string("\n") + c.key + " = ");
        ASSERT_NE(at, std::string::npos) << written;
        // Skips the newline, the key and " = " to land on the first character of the value: for
        // lat that is 1 + 3 + 3 = 7, the key's length plus 4. A quote there would mean the number
        // had become a string.
        EXPECT_EQ(std::strchr("\"'", written[at + std::strlen(c.key) + 4]), nullptr) << c.key << " is not turned into text\n"
                                                                                 << written;
      }
    }
    ASSERT_EQ(Settings::choose("feed_url", "b"), "");  // writes the whole file
  }
  // Compared without tolerance, because writing the file twice must not cost a single digit.
  EXPECT_EQ(Settings::getDouble("lat"), 51.50735123456789);
  EXPECT_EQ(Settings::getDouble("tiny"), 1.5e-9);
  EXPECT_NE(slurp(user).find("\nwhole_decimal = 2.0\n"), std::string::npos) << "a decimal stays a decimal";
  std::filesystem::remove_all(dir);
}

TEST_F(SettingsTest, ADamagedUserFileIsKeptAsideWhenTheNextChoiceIsWritten) {
  std::string dir = freshTempDir("settings-damaged");
  std::ofstream(dir + "/defaults.toml") << "game_number = 3\n";
  // The table header lacks its closing bracket, so the file does not parse.
  std::ofstream(dir + "/user.toml") << "[keys\nbrake = \"B\"\n";
  auto problems = Settings::load(dir + "/defaults.toml", dir + "/user.toml");
  ASSERT_EQ(problems.size(), 1u);
  // This write replaces the file that could not be read, so the player's old text must first be
  // kept, byte for byte, under the .damaged name.
  ASSERT_EQ(Settings::choose("game_number", "4"), "");
  EXPECT_EQ(slurp(dir + "/user.toml.damaged"), "[keys\nbrake = \"B\"\n");
  EXPECT_TRUE(Settings::load(dir + "/defaults.toml", dir + "/user.toml").empty());
  EXPECT_EQ(Settings::getInt("game_number"), 4);
  std::filesystem::remove_all(dir);
}

TEST_F(SettingsTest, AnUnwritableUserFileIsReportedAndTheChoiceStillHoldsForThisRun) {
  std::string dir = freshTempDir("settings-unwritable");
  std::ofstream(dir + "/defaults.toml") << "game_number = 3\n";
  // A regular file in the middle of the path blocks the write even for root, which would ignore
  // folder permissions.
  std::ofstream(dir + "/file") << "x";
  Settings::load(dir + "/defaults.toml", dir + "/file/settings.toml");  // a file where a folder should be
  EXPECT_NE(Settings::choose("game_number", "5"), "");
  // The value is held in memory although choose reported a failure.
  EXPECT_EQ(Settings::getInt("game_number"), 5);
  std::filesystem::remove_all(dir);
}
