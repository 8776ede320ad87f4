// Truck mode: a headless frame of a truck level with the rig, traffic and stones, loading the
// truck scene (again, as a restart does, and for the first time), and whole levels driven by the
// truck bot. Peak resident memory is printed at the end.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "app/console.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "support.h"
#include "truck/MM_Manager.h"
#include "truck/TruckBot.h"

namespace {
void start() { bench::startGame({.scene = "Consent", .window = false, .render = false}); }

void openLevel(int n) {
  MM_Manager::lvlnumber = n;
  if (!World::loadSceneNow("TruckLevel").empty()) std::abort();
  for (int i = 0; i < 3; ++i) Engine::frame(1.f / 60);
}

void BM_FrameOfTruckLevel(benchmark::State& st) {
  start();
  openLevel(9);
  Console c;
  c.execute("press closeit");
  for (int i = 0; i < 120; ++i) Engine::frame(1.f / 60);
  c.execute("press closecaminsok");
  Input::setAxis("Throttle", 1);
  for (int i = 0; i < 300; ++i) Engine::frame(1.f / 60);  // under way
  for (auto _ : st) Engine::frame(1.f / 60);
  Input::setAxis("Throttle", 0);
}
BENCHMARK(BM_FrameOfTruckLevel)->Unit(benchmark::kMicrosecond)->Iterations(2000);

void BM_LoadTruckLevel(benchmark::State& st) {
  start();
  MM_Manager::lvlnumber = 1;
  for (auto _ : st)
    if (!World::loadSceneNow("TruckLevel").empty()) std::abort();
}
BENCHMARK(BM_LoadTruckLevel)->Unit(benchmark::kMillisecond)->Iterations(10);

// The first load of a run (from the menu): the scene's text is parsed as well.
void BM_LoadTruckLevelFirstTime(benchmark::State& st) {
  start();
  MM_Manager::lvlnumber = 1;
  for (auto _ : st) {
    st.PauseTiming();
    World::forgetParsedScenes();  // the game's first load has no document to let go of
    st.ResumeTiming();
    if (!World::loadSceneNow("TruckLevel").empty()) std::abort();
  }
}
BENCHMARK(BM_LoadTruckLevelFirstTime)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_BotDrivesWholeTruckLevels(benchmark::State& st) {
  start();
  int n = 0, won = 0;
  Console c;
  for (auto _ : st) {
    openLevel(n % 10 + 1);
    TruckBot::Driver d{[&c](int k) { c.stepFrames(k); }, [&c](const std::string& l) { return c.execute(l); },
                       c.frameTime()};
    won += TruckBot::run(d) == "ok complete";
    ++n;
  }
  st.counters["levels_per_s"] = benchmark::Counter(double(st.iterations()), benchmark::Counter::kIsRate);
  st.counters["won"] = won;
}
BENCHMARK(BM_BotDrivesWholeTruckLevels)->Unit(benchmark::kMillisecond)->Iterations(10);
}  // namespace

int main(int argc, char** argv) {
  return bench::runAndReport(argc, argv);
}
