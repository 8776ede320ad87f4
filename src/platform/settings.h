// Settings of the build: defaults from assets/settings.toml, then the user's file, then
// environment variables RAILHAUL_<KEY> (upper case). Secret values are never logged or shown.
// What the player changes in the game goes to the user's file, written whole to a temporary file
// and renamed over the old one, so that the file on disk is always either the old or the new one.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Settings {
 public:
  // Loads the layers; returns problems found (a bad user file is reported, not fatal).
  static std::vector<std::string> load(const std::string& defaultsFile, const std::string& userFile);
  static std::string get(const std::string& key, const std::string& def = "");
  static int getInt(const std::string& key, int def = 0);
  static double getDouble(const std::string& key, double def = 0);
  static bool getBool(const std::string& key, bool def = false);
  static void set(const std::string& key, const std::string& value);  // tests, the console
  // The player's choice: kept in the user file, which is written again at once. An environment
  // variable of the key still wins for this run. Returns "" or why the file could not be written.
  static std::string choose(const std::string& key, const std::string& value);
  // Drops the player's choice of these keys (back to the default) and writes the file.
  static std::string forget(const std::vector<std::string>& keys);
  // The values of the user file (a table "keys" gives "keys.brake").
  static std::map<std::string, std::string> chosen();
  static std::string userFile();
  static bool isSecret(const std::string& key);
  // The value as it may appear in a log: secrets masked.
  static std::string printable(const std::string& key);
  static std::vector<std::string> keys();
  // Changes whenever a value may have changed: what is worked out from settings can be kept
  // until then.
  static uint64_t generation();
};
