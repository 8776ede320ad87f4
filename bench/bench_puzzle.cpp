// Puzzle mode figures: the solver over every shipped level, loading a level scene, and a
// headless frame of the largest board while a tile slides; peak resident memory alongside.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/app.h"
#include "support.h"
#include "platform/engine.h"
#include "platform/scene.h"
#include "puzzle/GameManagerBall.h"
#include "puzzle/PuzzleAutoplay.h"
#include "puzzle/PuzzleLevel.h"
#include "puzzle/PuzzleSolver.h"

namespace {
std::vector<PuzzleLevel> allLevels() {
  std::vector<PuzzleLevel> out;
  for (auto& e : std::filesystem::directory_iterator(std::string(RAILHAUL_SOURCE_DIR) + "/assets/puzzle")) {
    if (e.path().extension() != ".txt") continue;
    PuzzleLevel l;
    std::string err;
    if (PuzzleLevel::load(e.path().string(), l, err)) out.push_back(std::move(l));
  }
  return out;
}

double peakResidentMb() { return bench::peakResidentMB(); }

void startGame() {
  static bool started = false;
  if (started) return;
  started = true;
  bench::startGame({.scene = "HomeScene"});
  for (int i = 0; i < 5; ++i) Engine::frame(1.f / 60);
}

void openLargest() {
  GameManagerBall::levelMode = "LP";
  GameManagerBall::currentPack = 4;
  GameManagerBall::currentLevel = 40;
  World::loadSceneNow("LP4_level-40");
}

void BM_SolveAll212Levels(benchmark::State& st) {
  auto levels = allLevels();
  size_t states = 0;
  for (auto _ : st) {
    states = 0;
    for (auto& l : levels) {
      PuzzleSolution s = PuzzleSolver::solve(l.board, l.allowsTurns());
      if (!s.solved) st.SkipWithError(("unsolved: " + l.name).c_str());
      states += s.states;
    }
  }
  st.counters["levels"] = double(levels.size());
  st.counters["states"] = double(states);
}
BENCHMARK(BM_SolveAll212Levels)->Unit(benchmark::kMillisecond);

// From the request to the first frame of the level: scene built from its file, tiles woken,
// cells, ball and dialogs made by the controller.
void BM_LoadPuzzleLevel(benchmark::State& st) {
  startGame();
  for (auto _ : st) {
    openLargest();
    Engine::frame(1.f / 60);
  }
  st.counters["peak_rss_mb"] = peakResidentMb();
}
BENCHMARK(BM_LoadPuzzleLevel)->Unit(benchmark::kMillisecond);

// One headless frame of the 5x6 board while a tile is sliding.
void BM_FrameDuringSlide(benchmark::State& st) {
  startGame();
  openLargest();
  for (int i = 0; i < 90; ++i) Engine::frame(1.f / 60);
  auto* gm = GameManagerBall::instance;
  PuzzleBoard b;
  if (!gm || !PuzzleAutoplay::readBoard(b)) {
    st.SkipWithError("no level");
    return;
  }
  PuzzleMove slide{};
  bool found = false;
  for (auto& m : b.legalMoves(false))
    if (m.kind != MoveKind::Turn) {
      slide = m;
      found = true;
      break;
    }
  GameObject* tile = nullptr;
  for (GameObject* o : gm->tiles) {
    Vec3 p = o->transform.position();
    if (int(std::floor(p.x - gm->boardInitX)) == slide.cell.col &&
        int(std::floor(gm->boardInitY - p.y)) == slide.cell.row)
      tile = o;
  }
  if (!found || !tile) {
    st.SkipWithError("no slide");
    return;
  }
  Vec3 from = tile->transform.position();
  Cell to = moveTarget(slide);
  Vec3 target(gm->boardInitX + float(to.col) + 0.5f, gm->boardInitY - 0.5f - float(to.row), from.z);
  for (auto _ : st) {
    st.PauseTiming();
    tile->transform.setPosition(from);
    gm->targetTile = tile;
    gm->targetPosition = target;
    gm->boardState = int(slide.kind);
    st.ResumeTiming();
    Engine::frame(1.f / 60);
  }
  st.counters["peak_rss_mb"] = peakResidentMb();
}
BENCHMARK(BM_FrameDuringSlide)->Unit(benchmark::kMicrosecond);
}  // namespace

int main(int argc, char** argv) { return bench::runAndReport(argc, argv); }
