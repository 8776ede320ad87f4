// Rendering: a frame of 2,000 lit boxes under a full UI canvas at 1280x720 (offscreen, GPU work
// included) under a still and a moving camera, and UI layout plus draw-list building for a canvas
// of 500 widgets.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "app/app.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/render/ui_draw.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "platform/ui_system.h"
#include "platform/window.h"

namespace {
std::string gDir;

void startGame() {
  static bool done = false;
  if (done) return;
  done = true;
  setenv("RAILHAUL_QUIET", "1", 1);
  setenv("RAILHAUL_ASSETS", RAILHAUL_SOURCE_DIR "/assets", 1);
  std::random_device rd;
  gDir = (std::filesystem::temp_directory_path() / ("railhaul-bench-render-" + std::to_string(rd()))).string();
  AppOptions o;
  o.headless = true;
  o.dataDir = gDir;
  o.exePath = RAILHAUL_SOURCE_DIR "/build/railhaul";
  o.startScene = "StartScene";
  if (!App::setup(o).empty() || !App::start().empty()) std::abort();
}

GameObject* widget(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size, const std::string& sprite,
                   const std::string& text) {
  GameObject* o = World::createObject(name, parent);
  auto* r = o->addComponent<UIRect>();
  r->anchorMin = r->anchorMax = Vec2(0, 0);
  r->anchoredPosition = pos;
  r->sizeDelta = size;
  auto* img = o->addComponent<Image>();
  img->sprite = sprite;
  img->color = Color(0.23f, 0.43f, 0.65f, 1);
  if (!text.empty()) {
    GameObject* t = World::createObject(name + "_text", o);
    auto* tr = t->addComponent<UIRect>();
    tr->anchorMin = Vec2(0);
    tr->anchorMax = Vec2(1);
    tr->sizeDelta = Vec2(0);
    t->addComponent<Text>()->text = text;
  }
  return o;
}

GameObject* canvas(int widgets) {
  GameObject* c = World::createObject("BenchCanvas");
  c->addComponent<Canvas>();
  const char* icons[] = {"icon_play", "icon_horn", "icon_brake", "coin", "star", "lock", "button", "panel"};
  for (int i = 0; i < widgets; ++i) {
    Vec2 pos(30.f + float(i % 25) * 50.f, 30.f + float(i / 25) * 34.f);
    widget(c, "W" + std::to_string(i), pos, Vec2(46, 30), icons[i % 8], i % 3 == 0 ? std::to_string(i * 7) : "");
  }
  return c;
}

// The library calls a benchmark more than once (to size its runs): the world is built on the
// first call only, so that every run draws the same 2,000 boxes through one bench camera.
void buildBoxWorld() {
  static bool built = false;
  if (built) return;
  built = true;
  GameObject* cam = World::createObject("BenchCamera");
  cam->transform.localPosition = Vec3(0, 25, -60);
  cam->transform.setLocalEulerAngles(Vec3(20, 0, 0));
  cam->addComponent<Camera>();
  World::createObject("BenchSun")->addComponent<Light>()->transform().setLocalEulerAngles(Vec3(50, -30, 0));
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(-1, 1);
  for (int i = 0; i < 2000; ++i) {
    GameObject* b = World::createObject("Box" + std::to_string(i));
    b->transform.localPosition = Vec3(u(rng) * 60, u(rng) * 4 + 4, 40 + u(rng) * 60);
    b->transform.setLocalEulerAngles(Vec3(0, u(rng) * 180, 0));
    auto* m = b->addComponent<MeshRenderer>();
    m->size = Vec3(2 + u(rng), 2 + u(rng), 3 + u(rng));
    m->color = Color(0.5f + 0.4f * u(rng), 0.5f, 0.5f - 0.4f * u(rng), 1);
  }
  canvas(60);
}

void BM_Frame2000BoxesAndCanvas(benchmark::State& st) {
  startGame();
  Screen::width = 1280;
  Screen::height = 720;
  buildBoxWorld();
  if (!Window::drawNow(true)) {
    st.SkipWithError("no OpenGL context");
    return;
  }
  for (auto _ : st) Window::drawNow(true);
  st.counters["fps"] = benchmark::Counter(double(st.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Frame2000BoxesAndCanvas)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// The same world under a camera that moves every frame, as while driving: the merged batch is
// rebuilt and uploaded each time.
void BM_Frame2000BoxesMovingCamera(benchmark::State& st) {
  startGame();
  Screen::width = 1280;
  Screen::height = 720;
  buildBoxWorld();
  Transform& cam = World::find("BenchCamera")->transform;
  if (!Window::drawNow(true)) {
    st.SkipWithError("no OpenGL context");
    return;
  }
  int k = 0;
  for (auto _ : st) {
    cam.localPosition.x = float(++k % 2) * 0.01f;
    Window::drawNow(true);
  }
  cam.localPosition.x = 0;
  st.counters["fps"] = benchmark::Counter(double(st.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Frame2000BoxesMovingCamera)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_UiLayoutAndDrawList500Widgets(benchmark::State& st) {
  startGame();
  World::loadSceneNow("StartScene");
  canvas(500);
  UIDrawList list;
  UILayout::update();
  buildUIDrawList(UILayout::elements(), list);  // texts rasterised once, as in the first frame
  for (auto _ : st) {
    UILayout::update();
    buildUIDrawList(UILayout::elements(), list);
    benchmark::DoNotOptimize(list.verts.data());
  }
  st.counters["widgets"] = double(UILayout::elements().size());
  st.counters["vertices"] = double(list.verts.size());
}
BENCHMARK(BM_UiLayoutAndDrawList500Widgets)->Unit(benchmark::kMicrosecond);

void BM_PeakResidentMemory(benchmark::State& st) {
  for (auto _ : st) benchmark::DoNotOptimize(gDir.size());
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) st.counters["peak_rss_MB"] = std::stod(line.substr(6)) / 1024.0;
}
BENCHMARK(BM_PeakResidentMemory)->Iterations(1);
}  // namespace

BENCHMARK_MAIN();
