// Front-end screens: loading each scene (file, objects, first frame), a steady frame of each,
// the garage with its nine trains, and the peak memory of the whole run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/app.h"
#include "support.h"
#include "app/options.h"
#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/tween.h"
#include "platform/window.h"

namespace {
const char* kScenes[] = {"Menu", "ModeSelection", "LevelSelection", "TrainSelection"};

void startApp() { bench::startGame(); }

void peakMemory(benchmark::State& st) { st.counters["peak_MB"] = bench::peakResidentMB(); }

void BM_LoadScene(benchmark::State& st) {
  startApp();
  const char* name = kScenes[st.range(0)];
  st.SetLabel(name);
  for (auto _ : st) {
    if (auto err = World::loadSceneNow(name); !err.empty()) {
      st.SkipWithError(err.c_str());
      break;
    }
    Engine::frame(1.f / 60);  // Start of every component, the first layout
  }
  peakMemory(st);
}
BENCHMARK(BM_LoadScene)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_FrameOfScene(benchmark::State& st) {
  startApp();
  const char* name = kScenes[st.range(0)];
  st.SetLabel(name);
  World::loadSceneNow(name);
  for (int i = 0; i < 60; ++i) Engine::frame(1.f / 60);  // past the pop-ins
  for (auto _ : st) Engine::frame(1.f / 60);
  peakMemory(st);
}
BENCHMARK(BM_FrameOfScene)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// Drawing each screen offscreen at 1280x720 (a screenshot: draw, read back, save); render_ms is
// the renderer's own CPU time for the frame, without the read-back and the file.
void BM_DrawScene(benchmark::State& st) {
  startApp();
  const char* name = kScenes[st.range(0)];
  st.SetLabel(name);
  World::loadSceneNow(name);
  for (int i = 0; i < 60; ++i) Engine::frame(1.f / 60);
  auto shot = (std::filesystem::temp_directory_path() / "railhaul-bench-frontend.png").string();
  Window::screenshot(shot);  // the first one makes the context
  double renderMs = 0;
  for (auto _ : st) {
    if (auto err = Window::screenshot(shot); !err.empty()) {
      st.SkipWithError(err.c_str());
      break;
    }
    renderMs += Window::lastRenderMs();
  }
  std::filesystem::remove(shot);
  st.counters["render_ms"] = renderMs / double(std::max<int64_t>(1, st.iterations()));
  peakMemory(st);
}
BENCHMARK(BM_DrawScene)->DenseRange(0, 3)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_HundredPopIns(benchmark::State& st) {
  startApp();
  World::loadSceneNow("ModeSelection");
  for (int i = 0; i < 100; ++i) {
    GameObject* o = World::createObject("Pop" + std::to_string(i));
    Tween::scale(o, Vec3(1), 1e9f).setFrom(Vec3(0));  // still running when the timing ends
  }
  Engine::frame(1.f / 60);  // tweens do not move in the frame that started them
  for (auto _ : st) Tween::update(1.f / 60, 1.f / 60);
  st.counters["tweens"] = Tween::count();
}
BENCHMARK(BM_HundredPopIns)->Unit(benchmark::kMicrosecond);
}  // namespace

int main(int argc, char** argv) { return bench::runAndReport(argc, argv); }
