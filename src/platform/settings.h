// Settings of the build: defaults from assets/settings.toml, then the user's file, then
// environment variables RAILHAUL_<KEY> (upper case). Secret values are never logged or shown.
#pragma once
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
  static bool isSecret(const std::string& key);
  // The value as it may appear in a log: secrets masked.
  static std::string printable(const std::string& key);
  static std::vector<std::string> keys();
};
