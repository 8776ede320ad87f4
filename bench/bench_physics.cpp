// Physics step costs: a driving level's 3D world (trains on rails, triggers, obstacles) and a
// puzzle board's 2D world (cells, tiles and their connection points).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "app/app.h"
#include "support.h"
#include "platform/engine.h"
#include "platform/physics/physics2d.h"
#include "platform/physics/physics3d.h"
#include "platform/physics/rail.h"
#include "platform/registry.h"
#include "platform/scene.h"

namespace {
// Builds synthetic scenes as JSON, loads them through the normal scene loader and then times
// single physics steps without whole engine frames. The builder functions append objects to an
// array, load() puts it in this variable, and a scene source registered by startApp() hands the
// text over when "BenchScene" is requested. The variable must therefore be filled before the load.
// The Level16 benchmark skips the builders and loads its scene by name, but shares the start-up
// and the pushing of trains.
json sceneText;

// Guarded because benchmarks call it on every run; a second pass would start the game again and
// add a second scene source.
void startApp() {
  static bool started = false;
  if (started) return;
  started = true;
  bench::startGame({.scene = ""});
  World::addSceneSource([](const std::string& name) -> std::optional<std::string> {
    // Declining other names leaves them to the other sources, which Level16 depends on.
    if (name != "BenchScene") return std::nullopt;
    return sceneText.dump();
  });
}

void load(const json& objects) {
  startApp();
  sceneText = json{{"scene", "BenchScene"}, {"objects", objects}};
  if (auto err = World::loadSceneNow("BenchScene"); !err.empty()) {
    std::fprintf(stderr, "bench: %s\n", err.c_str());
    std::exit(1);
  }
  // The benchmarks step physics directly and never run a frame, so pending component starts have
  // to be run here.
  Engine::flushStarts();
}

double peakMegabytes() { return bench::peakResidentMB(); }

// A closed loop of eight 45° arcs of radius r that starts at (x0, 0, 0) heading along +z.
void loop(json& objs, const std::string& name, float x0, float r) {
  // An eighth of the circumference: r = 200 gives about 157.1.
  float len = r * 3.14159265f / 4;
  for (int i = 0; i < 8; ++i) {
    float a = glm::radians(45.f * float(i));
    // The circle's centre is (x0 + r, 0, 0). Piece 0 starts at (x0, 0, 0), piece 2 at (x0 + r, 0,
    // r) and piece 4 at (x0 + 2r, 0, 0); each is turned 45° further, so it continues where the
    // last one ended.
    Vec3 at(x0 + r - r * std::cos(a), 0, r * std::sin(a));
    objs.push_back(
        {{"name", name + std::to_string(i)},
         {"position", {at.x, at.y, at.z}},
         {"rotation", {0, 45.f * float(i), 0}},
         {"components", {{{"type", "RailPiece"}, {"length", len}, {"angle", 45}}, {{"type", "MeshCollider"}}}}});
  }
}

json car(const std::string& name, float z, int wheels) {
  json c = {{"name", name},
            {"tag", "TrainBody"},
            {"position", {0, 1.2, z}},
            {"components",
             {{{"type", "RailCar"}, {"frontBogie", 4}, {"rearBogie", -4}, {"load", 20000}},
              {{"type", "BoxCollider"}, {"size", {3, 3.4, 12}}}}},
            {"children", json::array()}};
  // Wheels 0 to 3 sit at z = 4.6, 3.4, -3.4 and -4.6, two pairs centred on the bogies at 4 and -4.
  // Their height, 1.2 - 0.7 = 0.5, equals the wheel radius, so they touch the rail at y = 0. A
  // fifth wheel would land on the first.
  for (int i = 0; i < wheels; ++i)
    c["children"].push_back({{"name", "Wheel" + std::to_string(i)},
                             {"position", {0, -0.7, 4.6 - 1.2 * (i % 2) - 8 * (i / 2 % 2)}},
                             {"components",
                              {{{"type", "Rigidbody"}, {"mass", 1000}, {"maxAngularVelocity", 80}},
                               {{"type", "RailWheel"}, {"radius", 0.5}}}}});
  return c;
}

json trainOf(const std::string& name, Vec3 at, int cars, int drivenCars) {
  json t = {{"name", name},
            {"position", {at.x, at.y, at.z}},
            {"components", {{{"type", "Rigidbody"}, {"mass", 60000}}, {{"type", "RailConsist"}}}},
            {"children", json::array()}};
  // Cars trail along -z every 13 units; with boxes 12 long that leaves a gap of 1. Cars from
  // drivenCars on get no wheel objects, so nothing pushes them directly.
  for (int i = 0; i < cars; ++i)
    t["children"].push_back(car("Car" + std::to_string(i), -13.f * float(i), i < drivenCars ? 4 : 0));
  return t;
}

// Called before every step, in warm-up and timing alike, to keep the trains driven. The object
// search is thus part of the timed work.
void pushTrains() {
  for (RailConsist* k : World::findObjectsOfType<RailConsist>())
    for (RailWheel* w : k->wheels()) w->body()->AddRelativeTorque(Vec3(20000, 0, 0));
}

void BM_DrivingLevelStep(benchmark::State& state) {
  json objs = json::array();
  // The start moves by -20 as the radius grows by 20, so all four loops share the centre x = 200,
  // with radii 200, 220, 240 and 260.
  for (int l = 0; l < 4; ++l) loop(objs, "Loop" + std::to_string(l) + "_", -20.f * float(l), 200.f + 20.f * float(l));
  objs.push_back(trainOf("PlayerTrain", Vec3(0, 0, 0), 5, 2));  // 8 driven wheels
  // Each of these trains stands at the start of its own loop, x = -20, -40 and -60, and the
  // player's train has the one at 0.
  for (int a = 1; a <= 3; ++a)
    objs.push_back(trainOf("AITrain" + std::to_string(a), Vec3(-20.f * float(a), 0, 0), 3, 1));
  // 200 trigger volumes across the loops, 50 obstacles beside them.
  for (int i = 0; i < 250; ++i) {
    float a = 6.2831853f * float(i) / 250.f;
    bool trigger = i % 5 != 0;
    // Near the loop starts a trigger is centred at about x = -30 and is 70 wide, so it spans
    // roughly -65 to 5 and covers all four tracks.
    float r = trigger ? 230.f : 262.f;
    Vec3 p(200 - r * std::cos(a), 2, r * std::sin(a));
    objs.push_back(
        {{"name", (trigger ? "Trigger" : "Obstacle") + std::to_string(i)},
         {"tag", trigger ? "Untagged" : "Obstacle"},
         {"position", {p.x, p.y, p.z}},
         {"components", {{{"type", "BoxCollider"}, {"isTrigger", trigger}, {"size", {trigger ? 70 : 3, 6, 3}}}}}});
  }
  load(objs);
  System* physics = Engine::system("physics3d");
  // 50 steps of 0.02 are one simulated second, so timing begins with the trains already moving.
  for (int i = 0; i < 50; ++i) {
    pushTrains();
    physics->fixedStep(0.02f);
  }
  for (auto _ : state) {
    pushTrains();
    physics->fixedStep(0.02f);
  }
  int attached = 0;
  float speed = 0;
  for (RailConsist* k : World::findObjectsOfType<RailConsist>()) {
    // Four trains were placed, so a count below 4 shows that one was off the rails when timing
    // ended.
    attached += k->attached() ? 1 : 0;
    speed = std::max(speed, k->speed());
  }
  state.counters["trainsOnTrack"] = attached;
  state.counters["topSpeed"] = speed;
  state.counters["colliders"] = double(World::findObjectsOfType<Collider>().size());
  state.counters["peakMB"] = peakMegabytes();
}
BENCHMARK(BM_DrivingLevelStep)->Unit(benchmark::kMicrosecond);

// The physics of a real driving level as the generator made it, its trains pushed at full
// throttle.
void BM_Level16Step(benchmark::State& state) {
  startApp();
  if (auto err = World::loadSceneNow("Level16"); !err.empty()) {
    state.SkipWithError(err.c_str());
    return;
  }
  Engine::flushStarts();
  System* physics = Engine::system("physics3d");
  for (int i = 0; i < 50; ++i) {
    pushTrains();
    physics->fixedStep(0.02f);
  }
  for (auto _ : state) {
    pushTrains();
    physics->fixedStep(0.02f);
  }
  state.counters["colliders"] = double(World::findObjectsOfType<Collider>().size());
  state.counters["peakMB"] = peakMegabytes();
}
BENCHMARK(BM_Level16Step)->Unit(benchmark::kMicrosecond);

// The connection points lie on the left and right edges, so those of side-by-side tiles coincide:
// tiles centred at x = 0.5 and 1.5 both have one at 1.0.
json tile2d(const std::string& name, Vec2 at) {
  auto point = [](const std::string& n, Vec2 p) {
    return json{{"name", n},
                {"tag", "connection_point"},
                {"position", {p.x, p.y, 0}},
                {"components", {{{"type", "BoxCollider2D"}, {"isTrigger", true}, {"size", {0.2, 0.2}}}}}};
  };
  return {{"name", name},
          {"tag", "Tile"},
          {"position", {at.x, at.y, 0}},
          {"components", {{{"type", "Rigidbody2D"}, {"bodyType", 1}}, {{"type", "BoxCollider2D"}, {"size", {1, 1}}}}},
          {"children", {point("connection_point_1", Vec2(-0.5f, 0)), point("connection_point_2", Vec2(0.5f, 0))}}};
}

// A 7×9 board with 40 tiles; `sliding` moves one tile a little every step, as a slide does.
void BM_PuzzleBoardStep(benchmark::State& state) {
  bool sliding = state.range(0) != 0;
  json objs = json::array();
  // 63 cells with centres one unit apart; at 0.9 wide, neighbouring triggers stay 0.1 apart.
  for (int i = 0; i < 7; ++i)
    for (int j = 0; j < 9; ++j)
      objs.push_back({{"name", "boardRect"},
                      {"tag", "BoardCollider"},
                      {"position", {float(i) + 0.5f, -0.5f - float(j), 1}},
                      {"components", {{{"type", "BoxCollider2D"}, {"isTrigger", true}, {"size", {0.9, 0.9}}}}}});
  // Fills rows from the top, seven to a row. Tile39 gets column 4, row 5, so its centre is (4.5,
  // -5.5).
  for (int t = 0; t < 40; ++t)
    objs.push_back(tile2d("Tile" + std::to_string(t), Vec2(float(t % 7) + 0.5f, -0.5f - float(t / 7))));
  load(objs);
  System* physics = Engine::system("physics2d");
  GameObject* mover = World::find("Tile39");
  // An untimed step takes the first contacts of the new scene out of the figure.
  physics->fixedStep(0.02f);
  float phase = 0;
  for (auto _ : state) {
    if (sliding) {
      // Swings the tile between x = 4.0 and 5.0 around its column centre, one full swing in about
      // 21 steps. The move is inside the timed loop, so its cost counts in the sliding case.
      phase += 0.3f;
      mover->transform.setLocalPosition(
          Vec3(4.5f + std::sin(phase) * 0.5f, mover->transform.localPosition().y, mover->transform.localPosition().z));
    }
    physics->fixedStep(0.02f);
  }
  state.counters["peakMB"] = peakMegabytes();
}
BENCHMARK(BM_PuzzleBoardStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
}  // namespace

int main(int argc, char** argv) { return bench::runAndReport(argc, argv); }
