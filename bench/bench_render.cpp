// Rendering: a frame of 2,000 lit boxes under a full UI canvas at 1280x720 (offscreen, GPU work
// included) under a still and a moving camera, UI layout plus draw-list building for a canvas of
// 500 widgets, and, in a window when there is a display, whole frames of the largest driving level
// in the chase view and of the menus, the first frame of the game and its memory in every scene.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/app.h"
#include "core/GameEnums1.h"
#include "driving/DrivingBot.h"
#include "platform/engine.h"
#include "platform/frame_stats.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/render/ui_draw.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "platform/ui_system.h"
#include "platform/window.h"
#include "puzzle/GameManagerBall.h"
#include "support.h"

namespace {
bool windowed() { return std::getenv("DISPLAY") != nullptr; }

void startGame() { bench::startGame({.scene = "StartScene", .window = windowed()}); }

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
  cam->transform.setLocalPosition(Vec3(0, 25, -60));
  cam->transform.setLocalEulerAngles(Vec3(20, 0, 0));
  cam->addComponent<Camera>();
  World::createObject("BenchSun")->addComponent<Light>()->transform().setLocalEulerAngles(Vec3(50, -30, 0));
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(-1, 1);
  for (int i = 0; i < 2000; ++i) {
    GameObject* b = World::createObject("Box" + std::to_string(i));
    b->transform.setLocalPosition(Vec3(u(rng) * 60, u(rng) * 4 + 4, 40 + u(rng) * 60));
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
    cam.setLocalPosition(Vec3(float(++k % 2) * 0.01f, cam.localPosition().y, cam.localPosition().z));
    Window::drawNow(true);
  }
  cam.setLocalPosition(Vec3(0, cam.localPosition().y, cam.localPosition().z));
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

// Whole frames (simulation, drawing and, in a window, the swap) timed one by one.
void frameFigures(benchmark::State& st, const std::function<void()>& beforeFrame) {
  std::vector<double> ms;
  for (auto _ : st) {
    if (beforeFrame) beforeFrame();
    auto t0 = std::chrono::steady_clock::now();
    Engine::frame(1.f / 60);
    if (!windowed()) Window::drawNow(true);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  auto p = bench::percentiles(ms);
  FrameSummary s = FrameStats::summary(1);
  st.counters["median_ms"] = p.median;
  st.counters["p95_ms"] = p.p95;
  st.counters["draw_calls"] = s.drawCalls;
  st.counters["triangles"] = double(s.triangles);
  st.SetLabel(windowed() ? "window" : "offscreen");
}

// Level16 driven by the bot, seen from the chase camera, at 1280x720.
void BM_Level16ChaseView(benchmark::State& st) {
  startGame();
  Screen::width = 1280;
  Screen::height = 720;
  GameEnums1::iCurrentLevel = 16;
  if (!World::loadSceneNow("Level16").empty()) {
    st.SkipWithError("no level");
    return;
  }
  auto bot = std::make_shared<DrivingBot>();
  bot->plan();
  for (int i = 0; i < 120; ++i) {
    bot->tick();
    Engine::frame(1.f / 60);
  }
  frameFigures(st, [bot] { bot->tick(); });
}
BENCHMARK(BM_Level16ChaseView)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(600);

// The garage at 1280x720: the chosen train on its turntable, with its exhaust, under the menu.
void BM_GarageFrame(benchmark::State& st) {
  startGame();
  Screen::width = 1280;
  Screen::height = 720;
  if (!World::loadSceneNow("TrainSelection").empty()) {
    st.SkipWithError("no scene");
    return;
  }
  for (int i = 0; i < 90; ++i) Engine::frame(1.f / 60);
  frameFigures(st, nullptr);
}
BENCHMARK(BM_GarageFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(300);

// The largest puzzle board at 1280x720.
void BM_PuzzleLevelFrame(benchmark::State& st) {
  startGame();
  Screen::width = 1280;
  Screen::height = 720;
  GameManagerBall::levelMode = "LP";
  GameManagerBall::currentPack = 4;
  GameManagerBall::currentLevel = 40;
  if (!World::loadSceneNow("LP4_level-40").empty()) {
    st.SkipWithError("no level");
    return;
  }
  for (int i = 0; i < 90; ++i) Engine::frame(1.f / 60);
  frameFigures(st, nullptr);
}
BENCHMARK(BM_PuzzleLevelFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(300);

void BM_MenuFrame(benchmark::State& st) {
  startGame();
  const char* scenes[] = {"Menu", "LevelSelection"};
  const char* name = scenes[st.range(0)];
  st.SetLabel(name);
  if (!World::loadSceneNow(name).empty()) {
    st.SkipWithError("no scene");
    return;
  }
  for (int i = 0; i < 90; ++i) Engine::frame(1.f / 60);  // past the pop-ins
  frameFigures(st, nullptr);
}
BENCHMARK(BM_MenuFrame)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(300);

// The game started in a window: wall time until its first frame is on screen, on the very first
// start (a fresh data folder) and, as a returning player starts it, after one start before
// (medians of five starts each).
void BM_FirstWindowFrame(benchmark::State& st) {
  if (!windowed()) {
    st.SkipWithError("no display");
    return;
  }
  std::vector<double> fresh, again;
  std::string dir = bench::tempDir("returning");
  bench::runWindowed("", 2, dir);
  for (auto _ : st) {
    bench::WindowRun r = bench::runWindowed("", 2);
    bench::WindowRun s = bench::runWindowed("", 2, dir);
    if (!r.ok || !s.ok) st.SkipWithError("the game did not report");
    fresh.push_back(r.firstFrameMs);
    again.push_back(s.firstFrameMs);
  }
  std::filesystem::remove_all(dir);
  st.counters["first_start_ms"] = bench::percentiles(fresh).median;
  st.counters["first_frame_ms"] = bench::percentiles(again).median;
}
BENCHMARK(BM_FirstWindowFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Peak resident memory of the game in a window: an empty window with the same GL context, and
// Level16 after 300 frames.
void BM_WindowMemory(benchmark::State& st) {
  if (!windowed()) {
    st.SkipWithError("no display");
    return;
  }
  double level = 0, empty = 0;
  for (auto _ : st) {
    level = bench::runWindowed("--scene Level16", 300).peakMB;
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    self[std::max<ssize_t>(0, n)] = 0;
    std::FILE* p = popen((std::string(self) + " --empty-window 2>/dev/null").c_str(), "r");
    if (p) {
      if (std::fscanf(p, "%lf", &empty) != 1) empty = 0;
      pclose(p);
    }
  }
  st.counters["level16_MB"] = level;
  st.counters["empty_window_MB"] = empty;
  st.counters["above_empty_MB"] = level - empty;
}
BENCHMARK(BM_WindowMemory)->Iterations(1);

// Every scene the game can open, and the largest puzzle board.
std::vector<std::string> everyScene() {
  std::vector<std::string> out;
  std::ifstream in(RAILHAUL_SOURCE_DIR "/assets/build_list.json");
  try {
    nlohmann::json list = nlohmann::json::parse(in);
    for (auto& s : list.at("scenes")) out.push_back(s.get<std::string>());
  } catch (const std::exception&) {
    return out;
  }
  out.push_back("LP4_level-40");
  return out;
}

// Peak resident memory of the game in a window, scene by scene: each scene as the first of its
// own run (the figure per scene, printed), and all of them one after the other in one run as a
// player goes through them (what earlier scenes leave behind counts there too).
void BM_SceneMemory(benchmark::State& st) {
  if (!windowed()) {
    st.SkipWithError("no display");
    return;
  }
  double most = 0, tour = 0;
  std::string mostScene;
  for (auto _ : st) {
    for (const std::string& scene : everyScene()) {
      bench::WindowRun r = bench::runWindowed("--scene " + scene, 60);
      std::printf("scene %-28s %s %.1f MB\n", scene.c_str(), r.ok ? "peak" : "FAILED", r.peakMB);
      if (r.peakMB > most) {
        most = r.peakMB;
        mostScene = scene;
      }
    }
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    self[std::max<ssize_t>(0, n)] = 0;
    std::FILE* p = popen((std::string(self) + " --scene-tour 2>/dev/null").c_str(), "r");
    if (p) {
      char line[256];
      while (std::fgets(line, sizeof line, p))
        if (std::sscanf(line, "peak %lf", &tour) != 1) std::fputs(line, stdout);
      pclose(p);
    }
  }
  st.counters["most_MB"] = most;
  st.counters["tour_MB"] = tour;
  st.SetLabel("most in " + mostScene);
}
BENCHMARK(BM_SceneMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PeakResidentMemory(benchmark::State& st) {
  for (auto _ : st) benchmark::DoNotOptimize(st.iterations());
  st.counters["peak_rss_MB"] = bench::peakResidentMB();
}
BENCHMARK(BM_PeakResidentMemory)->Iterations(1);

// An empty window with the game's GL context and renderer, 60 frames drawn and shown: prints
// its peak resident memory in MB.
int emptyWindow() {
  setenv("RAILHAUL_QUIET", "1", 1);
  bench::startGame({.scene = "", .window = true});
  for (int i = 0; i < 60; ++i) Engine::frame(1.f / 60);
  std::printf("%.1f\n", bench::peakResidentMB());
  return 0;
}

// Every scene in turn in one window, 60 frames each: prints the peak resident memory in MB.
int sceneTour() {
  setenv("RAILHAUL_QUIET", "1", 1);
  bench::startGame({.scene = "Consent", .window = true});
  GameManagerBall::levelMode = "LP";
  GameManagerBall::currentPack = 4;
  GameManagerBall::currentLevel = 40;
  for (const std::string& scene : everyScene()) {
    if (!World::loadSceneNow(scene).empty()) continue;
    for (int i = 0; i < 60; ++i) Engine::frame(1.f / 60);
    std::printf("after %-28s resident %.1f MB, peak %.1f MB\n", scene.c_str(), bench::residentMB(), bench::peakResidentMB());
  }
  std::printf("peak %.1f\n", bench::peakResidentMB());
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  // Run on their own (by hand), these start the game before runAndReport would keep it local.
  bench::keepLocal();
  if (argc > 1 && std::string(argv[1]) == "--empty-window") return emptyWindow();
  if (argc > 1 && std::string(argv[1]) == "--scene-tour") return sceneTour();
  return bench::runAndReport(argc, argv);
}
