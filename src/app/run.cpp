// The outer loop of the app: the window at a steady frame rate, or the headless console.
#include "app/run.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "app/app.h"
#include "app/console.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/window.h"

namespace {
int runWindow() {
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  while (!Engine::quitRequested()) {
    auto start = Clock::now();
    if (!Window::pumpEvents()) break;
    // A stalled frame (a dragged window, a breakpoint) counts as a short one, not a leap.
    float dt = std::min(std::chrono::duration<float>(start - last).count(), 0.1f);
    last = start;
    Engine::frame(dt);
    // Vsync paces the loop where it works; otherwise wait out the rest of the frame.
    int fps = Screen::targetFrameRate > 0 ? Screen::targetFrameRate : 60;
    auto due = start + std::chrono::microseconds(1000000 / std::clamp(fps, 10, 240));
    auto now = Clock::now();
    if (now < due) std::this_thread::sleep_for(due - now - std::chrono::microseconds(300));
  }
  return 0;
}
}  // namespace

int runGame(const AppOptions& options) {
  if (auto err = App::setup(options); !err.empty()) {
    std::fprintf(stderr, "railhaul: %s\n", err.c_str());
    Window::close();
    return 1;
  }
  if (!options.headless && !Window::isOpen()) {
    std::fprintf(stderr, "railhaul: no window can be opened (is there a display?); try --headless\n");
    App::shutdown();
    return 1;
  }
  if (auto err = App::start(); !err.empty()) {
    std::fprintf(stderr, "railhaul: the first scene cannot be loaded: %s\n", err.c_str());
    App::shutdown();
    Window::close();
    return 1;
  }
  int rc = options.headless ? runConsole(options.frameTime) : runWindow();
  App::shutdown();
  Window::close();
  return rc;
}
