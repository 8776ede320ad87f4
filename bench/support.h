// What the benchmarks share: starting the game in-process (headless or in a window), a fresh
// data folder, the game's binary, peak memory, and frame-time percentiles.
#pragma once
#include <string>
#include <vector>

namespace bench {
struct Start {
  std::string scene = "Consent";  // empty: set up only, no first scene
  bool window = false;  // a real window (needs a display); otherwise headless
  bool render = true;   // headless: false keeps the render systems out of Engine::frame
};
// The main of every benchmark program: runs the benchmarks the command line selects, prints the
// peak resident memory and shuts the game down when one was started. Returns the exit status.
int runAndReport(int argc, char** argv);
// Points every web address of the game's defaults at a closed local port (runAndReport does it
// first); for a benchmark program's own modes that start the game without it.
void keepLocal();
// Starts the game once per process; later calls return at once.
void startGame(const Start& how = {});
std::string tempDir(const std::string& tag);
std::string gameBinary();  // the railhaul built beside the benchmarks
double peakResidentMB();
double residentMB();  // resident memory now
struct Percentiles {
  double median = 0, p95 = 0;
};
Percentiles percentiles(std::vector<double> samples);
// Runs the game binary in a window with RAILHAUL_QUIT_AFTER_FRAMES and returns its report:
// the wall time until its first frame was shown and the figures it printed at the end.
struct WindowRun {
  double firstFrameMs = 0;
  double medianMs = 0, p95Ms = 0, peakMB = 0;
  double drawCalls = 0, triangles = 0;
  bool ok = false;
};
// A data folder may be given to start as a returning player does (with what earlier runs kept).
WindowRun runWindowed(const std::string& args, int frames, const std::string& dataDir = "");
}  // namespace bench
