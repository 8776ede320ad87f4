// Where the game keeps its files: XDG folders unless the command line says otherwise.
#pragma once
#include <string>
#include <system_error>

struct AppPaths {
  std::string dataDir;    // progress store ($XDG_DATA_HOME/railhaul)
  std::string configDir;  // user settings ($XDG_CONFIG_HOME/railhaul)
  std::string logDir;     // logs ($XDG_STATE_HOME/railhaul)
  std::string cacheDir;   // what can be made again, kept to start faster ($XDG_CACHE_HOME/railhaul)
  std::string assetDir;   // the game's own files

  // Fills from the environment; an explicit data folder holds everything.
  static AppPaths resolve(const std::string& dataDirOverride, const std::string& exePath);
  std::string storeFile() const { return dataDir + "/progress.db"; }
  std::string userSettingsFile() const { return configDir + "/settings.toml"; }
};

// Creates a folder and its missing parents private to the user (0700), as the XDG base-directory
// rules ask for the folders a program makes; folders that exist already are left as they are.
bool makePrivateDirs(const std::string& dir, std::error_code& ec);
