// The command line of the game.
#pragma once
#include <optional>
#include <string>

struct AppOptions {
  bool headless = false;
  bool help = false;
  bool version = false;
  std::string dataDir;
  std::string settingsFile;
  std::string audioWav;
  std::string startScene;
  float frameTime = 1.f / 60.f;
  int width = 1280, height = 720;
  bool sizeGiven = false;  // --size: else a window opens at the size it had last time
  std::string exePath;
  // `--deliver-reminder`: show one reminder now and exit (what a scheduled reminder runs).
  bool deliverReminder = false;
  std::string reminderTitle, reminderText, reminderImportance = "default";

  // Parses argv; on a bad argument returns the message to print.
  static std::optional<std::string> parse(int argc, char** argv, AppOptions& out);
  static std::string usage();
};
