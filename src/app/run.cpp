// The outer loop of the app.
#include "app/run.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "app/app.h"
#include "app/console.h"
#include "platform/engine.h"
#include "platform/log.h"

int runGame(const AppOptions& options) {
  if (auto err = App::setup(options); !err.empty()) {
    std::fprintf(stderr, "railhaul: %s\n", err.c_str());
    return 1;
  }
  if (auto err = App::start(); !err.empty()) {
    std::fprintf(stderr, "railhaul: the first scene cannot be loaded: %s\n", err.c_str());
    App::shutdown();
    return 1;
  }
  int rc = 0;
  if (options.headless) {
    rc = runConsole(options.frameTime);
  } else {
    // Until a window system is installed, the windowed game runs its loop in real time.
    LOG_WARN("no window system in this build; running without a window");
    auto last = std::chrono::steady_clock::now();
    while (!Engine::quitRequested()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
      auto now = std::chrono::steady_clock::now();
      Engine::frame(std::chrono::duration<float>(now - last).count());
      last = now;
    }
  }
  App::shutdown();
  return rc;
}
