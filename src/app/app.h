// Start-up and shutdown of the game, shared by the windowed game, the console and tests.
#pragma once
#include <string>

#include "app/options.h"
#include "platform/paths.h"

class App {
 public:
  // Folders, logs, settings, store, components, build list and systems. Returns "" or a
  // message that says why the game cannot start.
  static std::string setup(const AppOptions& options);
  // Loads the first scene (or --scene).
  static std::string start();
  static void shutdown();
  static const AppPaths& paths();
  static const AppOptions& options();
  static std::string storeNote();  // what happened to a damaged store, if anything
};
