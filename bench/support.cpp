// Shared benchmark set-up; see support.h.
#include "support.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include <benchmark/benchmark.h>

#include "app/app.h"
#include "platform/engine.h"
#include "support/local_addresses.h"

namespace bench {

// The number from the random device makes it very unlikely that two benchmark programs running at
// once share a folder. The folder exists on return and belongs to the caller: runAndReport removes
// the one startGame makes, and runWindowed the one it makes itself.
std::string tempDir(const std::string& tag) {
  std::random_device rd;
  auto d = std::filesystem::temp_directory_path() / ("railhaul-bench-" + tag + "-" + std::to_string(rd()));
  std::filesystem::create_directories(d);
  return d.string();
}

std::string gameBinary() {
  // Beside the benchmarks' folder, so that a copied build measures its own game.
  char buf[4096];
  // readlink writes no terminating zero, so one byte of the buffer is held back for it.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n > 0) {
    buf[n] = 0;
    // Up from the program to its folder, then to the build's root: /b/bench/bench_truck leads to
    // /b/src/railhaul.
    auto p = std::filesystem::path(buf).parent_path().parent_path() / "src" / "railhaul";
    if (std::filesystem::exists(p)) return p.string();
  }
  return RAILHAUL_BINARY;
}

namespace {
bool started = false;
std::string gameDataDir;  // the started game's own folder, removed when the benchmarks end
}  // namespace

void keepLocal() { keepWebAddressesLocal(RAILHAUL_SOURCE_DIR "/assets/settings.toml"); }

int runAndReport(int argc, char** argv) {
  // Before anything starts the game, in this process or as a program of its own.
  keepLocal();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("peak resident memory: %.1f MB\n", peakResidentMB());
  if (started) App::shutdown();
  // Only after App::shutdown, which closes the store and flushes the log. The error code keeps a
  // failed removal from throwing.
  if (!gameDataDir.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(gameDataDir, ec);
  }
  return 0;
}

void startGame(const Start& how) {
  // The first caller's scene, window and render choices hold for the whole process; those of later
  // calls are ignored.
  if (started) return;
  started = true;
  setenv("RAILHAUL_QUIET", "1", 1);
  // The last argument is 0 here, so an audio driver already named in the environment wins; the
  // other variables are overwritten.
  setenv("ALSOFT_DRIVERS", "null", 0);
  setenv("RAILHAUL_ASSETS", RAILHAUL_SOURCE_DIR "/assets", 1);
  // A windowed benchmark opens the menu: its reminders stay off the desktop it runs on.
  setenv("RAILHAUL_REMINDERS_DESKTOP", "off", 1);
  AppOptions o;
  o.headless = !how.window;
  o.dataDir = gameDataDir = tempDir("data");
  o.exePath = gameBinary();
  o.startScene = how.scene;
  if (auto err = App::setup(o); !err.empty()) {
    std::fprintf(stderr, "bench: %s\n", err.c_str());
    std::exit(1);
  }
  if (how.scene.empty()) return;  // set up only: the benchmark loads its own scenes
  if (auto err = App::start(); !err.empty()) {
    std::fprintf(stderr, "bench: %s\n", err.c_str());
    std::exit(1);
  }
  if (!how.window && !how.render) Engine::setRenderEnabled(false);
}

namespace {
// A "Vm...:" line of /proc/self/status in MB.
double statusMB(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const size_t n = std::strlen(field);
  // stod skips the blanks after the field and stops at the unit: "VmHWM: 204800 kB" gives 204800 /
  // 1024 = 200.
  while (std::getline(in, line))
    if (line.compare(0, n, field) == 0) return std::stod(line.substr(n)) / 1024.0;
  return 0;
}
}  // namespace

double peakResidentMB() { return statusMB("VmHWM:"); }

double residentMB() { return statusMB("VmRSS:"); }

Percentiles percentiles(std::vector<double> v) {
  Percentiles p;
  if (v.empty()) return p;
  std::sort(v.begin(), v.end());
  p.median = v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
  // The nearest-rank percentile, as an index: for 10 samples 0.95 * 10 = 9.5 rounds up to rank 10,
  // which is index 9.
  size_t k = size_t(std::max(1.0, std::ceil(0.95 * double(v.size())))) - 1;
  p.p95 = v[std::min(k, v.size() - 1)];
  return p;
}

WindowRun runWindowed(const std::string& args, int frames, const std::string& dataDir) {
  WindowRun r;
  std::string dir = dataDir.empty() ? tempDir("window") : dataDir;
  std::string cmd = "RAILHAUL_QUIET=1 RAILHAUL_QUIT_AFTER_FRAMES=" + std::to_string(frames) +
                    " RAILHAUL_ASSETS=" RAILHAUL_SOURCE_DIR "/assets " + gameBinary() + " --data-dir " + dir + " " +
                    args + " 2>/dev/null";
  // Taken before popen, so firstFrameMs includes starting the shell and the process.
  auto t0 = std::chrono::steady_clock::now();
  std::FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char line[512];
  // The clock is read when the "shown" line arrives. Only a report line with all five figures sets
  // ok (the frame count is skipped and not counted), so a run that ends early comes back with ok
  // false.
  while (std::fgets(line, sizeof line, p)) {
    if (std::strncmp(line, "shown", 5) == 0)
      r.firstFrameMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    else if (std::sscanf(line, "frames %*d median_ms %lf p95_ms %lf draw_calls %lf triangles %lf peak_rss_mb %lf",
                         &r.medianMs, &r.p95Ms, &r.drawCalls, &r.triangles, &r.peakMB) == 5)
      r.ok = true;
  }
  pclose(p);
  if (dataDir.empty()) std::filesystem::remove_all(dir);
  return r;
}
}  // namespace bench
