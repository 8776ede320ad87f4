// Engine overhead: frames of many objects, scene loading from a file, store throughput, start-up.
#include <benchmark/benchmark.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/modules.h"
#include "support.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/time.h"

namespace {
// Measures engine costs in this process against one global world, plus the start-up of the game
// binary as a child process. This component is the smallest possible per-frame load: one virtual
// call and one addition. The benchmarks that create objects call setup() first and
// World::shutdown() last, so each starts from an empty world. The store benchmarks need no world
// and work in a temporary folder that they remove afterwards.
class Spinner : public Behaviour {
 public:
  float angle = 0;
  void Update() override { angle += Time::deltaTime; }
  // Binds the scene file's "angle" key to the field, with 0 as default; the generated scene below
  // sets 1.5.
  static void describe(Describe<Spinner>& d) { d.field("angle", &Spinner::angle, 0.f); }
};

std::string tempDir() { return bench::tempDir("engine"); }

// The library may call a benchmark function several times to size its runs, so the static flag
// keeps registration to once per process.
void setup() {
  static bool done = false;
  if (done) return;
  done = true;
  logging::init("", true);
  registerAllComponents();
  ComponentRegistry::get().add<Spinner>("Spinner");
}

void BM_Frame10kObjects(benchmark::State& st) {
  setup();
  for (int i = 0; i < 10000; ++i) World::createObject("o" + std::to_string(i))->addComponent<Spinner>();
  // One untimed frame first, so that the one-off start of 10,000 components stays out of the
  // figure.
  Engine::frame(1.f / 60);
  for (auto _ : st) Engine::frame(1.f / 60);
  World::shutdown();
}
BENCHMARK(BM_Frame10kObjects)->Unit(benchmark::kMillisecond);

void BM_LoadScene2000Objects(benchmark::State& st) {
  setup();
  std::string dir = tempDir();
  std::filesystem::create_directories(dir + "/scenes");
  {
    // The enclosing block destroys the stream, so the file is flushed and closed before it is
    // loaded.
    std::ofstream f(dir + "/scenes/Big.json");
    f << R"({"objects": [)";
    // 200 groups of one parent and 9 children make 200 * 10 = 2000 objects.
    for (int i = 0; i < 200; ++i) {
      f << (i ? "," : "") << R"({"name": "Group)" << i << R"(", "position": [1, 2, 3], "children": [)";
      for (int k = 0; k < 9; ++k)
        f << (k ? "," : "") << R"({"name": "Item)" << k << R"(", "components": [{"type": "Spinner", "angle": 1.5},)"
          << R"({"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1]}]})";
      f << "]}";
    }
    f << "]}";
  }
  World::setAssetRoot(dir);
  for (auto _ : st) {
    std::string err = World::loadSceneNow("Big");
    if (!err.empty()) st.SkipWithError(err.c_str());
  }
  World::shutdown();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadScene2000Objects)->Unit(benchmark::kMillisecond);

void BM_StoreDurableSetInt(benchmark::State& st) {
  std::string dir = tempDir();
  Store s;
  s.open(dir + "/p.db");
  int i = 0;
  for (auto _ : st) {
    // Keys cycle through 64 names, so later writes update existing keys, each time with a new
    // value.
    s.setInt("key" + std::to_string(i % 64), i);
    ++i;
  }
  st.SetItemsProcessed(st.iterations());
  s.close();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StoreDurableSetInt)->UseRealTime();

void BM_StoreGetInt(benchmark::State& st) {
  std::string dir = tempDir();
  Store s;
  s.open(dir + "/p.db");
  // Fills all 64 keys before timing, so every timed lookup finds its key.
  for (int i = 0; i < 64; ++i) s.setInt("key" + std::to_string(i), i);
  int i = 0;
  for (auto _ : st) benchmark::DoNotOptimize(s.getInt("key" + std::to_string(i++ % 64)));
  st.SetItemsProcessed(st.iterations());
  s.close();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StoreGetInt)->UseRealTime();

// Wall time from exec to the answer of the consent scene's first frame.
void BM_HeadlessStartup(benchmark::State& st) {
  std::string dir = tempDir();
  // The pipe feeds two commands to the game's standard input; the shell reports the status of the
  // last command, the game itself.
  std::string cmd = std::string("printf 'frames 1\\nquit\\n' | ") + bench::gameBinary() + " --headless --data-dir " + dir +
                    " >/dev/null 2>&1";
  for (auto _ : st) {
    int rc = std::system(cmd.c_str());
    if (rc != 0) st.SkipWithError("railhaul failed");
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_HeadlessStartup)->Unit(benchmark::kMillisecond)->Iterations(10);

// Creating, re-parenting and destroying n objects: the cost per object must not grow with n.
void BM_CreateObjects(benchmark::State& st) {
  setup();
  const int n = int(st.range(0));
  double create = 0, reparent = 0, destroy = 0;
  using Clock = std::chrono::steady_clock;
  auto us = [](Clock::time_point a) { return std::chrono::duration<double, std::micro>(Clock::now() - a).count(); };
  for (auto _ : st) {
    std::vector<GameObject*> objs;
    objs.reserve(size_t(n));
    auto t0 = Clock::now();
    for (int i = 0; i < n; ++i) objs.push_back(World::createObject("o"));
    create += us(t0);
    GameObject* holder = World::createObject("holder");
    t0 = Clock::now();
    for (int i = 0; i < n; i += 10) objs[size_t(i)]->setParent(holder);
    // Only every tenth object is moved, so the time is multiplied by 10 to stand for n objects.
    reparent += us(t0) * 10;
    t0 = Clock::now();
    // Starting at 1 picks objects that were not moved under the holder. The frame is timed too, so
    // removal work left to it counts.
    for (int i = 1; i < n; i += 10) World::destroy(objs[size_t(i)]);
    Engine::frame(1.f / 60);
    destroy += us(t0) * 10;
    World::shutdown();
  }
  double per = double(n) * double(st.iterations());
  st.counters["create_us_per_object"] = create / per;
  st.counters["reparent_us_per_object"] = reparent / per;
  st.counters["destroy_us_per_object"] = destroy / per;
}
BENCHMARK(BM_CreateObjects)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
}  // namespace

int main(int argc, char** argv) { return bench::runAndReport(argc, argv); }
