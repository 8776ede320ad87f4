// Manage-train mode: a headless frame of the busiest level with its trains rolling, and loading
// the largest level from its file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "app/app.h"
#include "manage_train/AddForce.h"
#include "manage_train/ManageTrainPlanner.h"
#include "manage_train/SignalManagerPaperTrain.h"
#include "manage_train/SwithchManager.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "support.h"

namespace {
const char* kBusiest = "ManageTrain_Level15";

void start() { bench::startGame({.scene = "Consent", .window = false, .render = false}); }

// The planner's taps, applied straight to the signal or switch it names.
void playFrame(ManageTrainPlanner& planner) {
  for (GameObject* o : planner.tick()) {
    if (auto* s = o->getComponent<SignalManagerPaperTrain>()) s->OnTap();
    if (auto* s = o->getComponent<SwithchManager>()) s->OnTap();
  }
  Engine::frame(1.f / 60);
}

void BM_FrameOfBusiestLevel(benchmark::State& st) {
  start();
  if (!World::loadSceneNow(kBusiest).empty()) std::abort();
  ManageTrainPlanner planner;
  planner.plan();
  for (int i = 0; i < 60 * 45; ++i) playFrame(planner);  // several trains under way
  if (AddForce::Traincrash) {
    st.SkipWithError("the planner crashed the level");
    return;
  }
  // Both counted at the moment the timed frames begin.
  int cars = 0, rolling = 0;
  for (AddForce* a : World::findObjectsOfType<AddForce>()) {
    ++cars;
    rolling += a->TrainStart;
  }
  for (auto _ : st) Engine::frame(1.f / 60);
  st.counters["cars"] = cars;
  st.counters["cars_rolling"] = rolling;
}
BENCHMARK(BM_FrameOfBusiestLevel)->Unit(benchmark::kMicrosecond)->Iterations(600);

void BM_LoadLargestLevel(benchmark::State& st) {
  start();
  for (auto _ : st)
    if (!World::loadSceneNow(kBusiest).empty()) st.SkipWithError("level did not load");
}
BENCHMARK(BM_LoadLargestLevel)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
  return bench::runAndReport(argc, argv);
}
