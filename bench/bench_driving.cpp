// Driving mode: a headless frame of the largest level, loading it from its file, and whole levels
// driven by the bot (levels simulated per second). Peak resident memory is printed at the end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "app/app.h"
#include "support.h"
#include "core/GameEnums1.h"
#include "driving/AITrainMovement.h"
#include "driving/DrivingBot.h"
#include "driving/LevelManager.h"
#include "driving/TrainController.h"
#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "tutorial/TutorialBot.h"

namespace {
const char* kLargest = "Level16";

void start() { bench::startGame({.scene = "Consent", .window = false, .render = false}); }

void openLevel(const std::string& name) {
  GameEnums1::iCurrentLevel = std::stoi(name.substr(5));
  if (!World::loadSceneNow(name).empty()) std::abort();
  for (int i = 0; i < 3; ++i) Engine::frame(1.f / 60);
}

void BM_FrameOfLargestLevel(benchmark::State& st) {
  start();
  openLevel(kLargest);
  TrainController::instance->TurnRight();  // the first junction's branch
  TrainController::instance->scrollbar->setValue(1);
  for (int i = 0; i < 600; ++i) Engine::frame(1.f / 60);  // under way, with the train moving
  for (auto _ : st) Engine::frame(1.f / 60);
}
BENCHMARK(BM_FrameOfLargestLevel)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// The same frame with every AI train of the level moving: the crossing trains started as if
// the player had passed their markers, the physics train on its own line.
void BM_FrameOfLargestLevelWithAllTraffic(benchmark::State& st) {
  start();
  openLevel(kLargest);
  TrainController::instance->TurnRight();
  TrainController::instance->scrollbar->setValue(1);
  int moving = 0;
  for (AITrainMovement* m : World::findObjectsOfType<AITrainMovement>()) m->_IsStart = true, ++moving;
  for (int i = 0; i < 120; ++i) Engine::frame(1.f / 60);
  for (auto _ : st) Engine::frame(1.f / 60);
  st.counters["waypoint_trains"] = moving;
}
BENCHMARK(BM_FrameOfLargestLevelWithAllTraffic)->Unit(benchmark::kMicrosecond)->Iterations(600);

// One frame's decisions of a bot: the guided drive's in Level1, the driving bot elsewhere.
struct AnyBot {
  DrivingBot driver;
  TutorialBot guide;
  bool guided = TutorialBot::present();
  bool plan() { return driver.plan(); }
  void tick() { guided ? guide.tick() : driver.tick(); }
};

void BM_LoadLargestLevel(benchmark::State& st) {
  start();
  for (auto _ : st) {
    if (!World::loadSceneNow(kLargest).empty()) st.SkipWithError("level did not load");
  }
}
BENCHMARK(BM_LoadLargestLevel)->Unit(benchmark::kMillisecond);

void BM_BotDrivesAWholeLevel(benchmark::State& st) {
  start();
  int level = 1, won = 0;
  for (auto _ : st) {
    openLevel("Level" + std::to_string(level));
    AnyBot bot;
    if (!bot.plan()) st.SkipWithError("no route");
    int limit = (LevelManager::instance->LevelTime + 60) * 60;
    for (int i = 0; i < limit && DrivingBot::outcome().empty(); ++i) {
      bot.tick();
      Engine::frame(1.f / 60);
    }
    won += DrivingBot::outcome() == "complete";
    level = level % 16 + 1;
  }
  st.counters["levels_per_s"] = benchmark::Counter(double(st.iterations()), benchmark::Counter::kIsRate);
  st.counters["won"] = won;
}
BENCHMARK(BM_BotDrivesAWholeLevel)->Unit(benchmark::kMillisecond)->Iterations(16);

// The largest level driven by the bot from start to finish, headless: how many times faster
// than real time the game simulates it.
void BM_BotDrivesLevel16(benchmark::State& st) {
  start();
  double simulated = 0, wall = 0;
  int won = 0;
  for (auto _ : st) {
    openLevel(kLargest);
    DrivingBot bot;
    if (!bot.plan()) st.SkipWithError("no route");
    int limit = (LevelManager::instance->LevelTime + 60) * 60, frames = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (; frames < limit && DrivingBot::outcome().empty(); ++frames) {
      bot.tick();
      Engine::frame(1.f / 60);
    }
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    simulated += frames / 60.0;
    won += DrivingBot::outcome() == "complete";
  }
  st.counters["x_realtime"] = simulated / std::max(1e-9, wall);
  st.counters["won"] = won;
}
BENCHMARK(BM_BotDrivesLevel16)->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace

int main(int argc, char** argv) {
  return bench::runAndReport(argc, argv);
}
