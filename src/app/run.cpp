// The outer loop of the app: the window at a steady frame rate, or the headless console.
#include "app/run.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "app/app.h"
#include "app/console.h"
#include "platform/engine.h"
#include "platform/frame_stats.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/window.h"

namespace {
// Peak resident memory of the process so far, in MB.
double peakResidentMB() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  double mb = 0;
  while (std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "VmHWM: %lf", &mb) == 1) break;
  std::fclose(f);
  return mb / 1024.0;
}

// RAILHAUL_QUIT_AFTER_FRAMES=N (benchmarks): "shown" on standard output once the first frame is
// on screen, then after N frames one line of frame statistics and memory, and the game ends.
int quitAfterFrames() {
  const char* v = std::getenv("RAILHAUL_QUIT_AFTER_FRAMES");
  return v ? std::max(1, std::atoi(v)) : 0;
}

int runWindow() {
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  const int quitAfter = quitAfterFrames();
  for (int frames = 0; !Engine::quitRequested(); ++frames) {
    if (quitAfter && frames == 1) {
      Window::showFrame();
      std::printf("shown\n");
      std::fflush(stdout);
    }
    if (quitAfter && frames == quitAfter) {
      FrameSummary s = FrameStats::summary(quitAfter - 1);
      std::printf("frames %d median_ms %.2f p95_ms %.2f draw_calls %d triangles %lld peak_rss_mb %.1f\n", s.frames,
                  s.medianMs, s.p95Ms, s.drawCalls, static_cast<long long>(s.triangles), peakResidentMB());
      std::fflush(stdout);
      break;
    }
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
    if (now < due) {
      // Time to spare: the frame goes on screen now rather than after the wait.
      Window::showFrame();
      now = Clock::now();
      if (now < due) std::this_thread::sleep_for(due - now - std::chrono::microseconds(300));
    }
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
