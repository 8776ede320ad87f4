// `autoplay` in a manage-train level: the planner taps signals and switches, through the main
// camera as a player's finger would, until the level's outcome.
#include "app/manage_train_commands.h"

#include "app/console.h"
#include <cstdio>

#include "manage_train/AddForce.h"
#include "manage_train/InGameManager.h"
#include "manage_train/LevelManagerPaperTrain.h"
#include "manage_train/ManageTrainPlanner.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/physics/physics3d.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace {
// The top of the object's collider, where a finger from above meets it first.
Vec3 tapPoint(GameObject* o) {
  if (auto* box = o->getComponent<BoxCollider>()) {
    Vec3 mn, mx;
    box->bounds(mn, mx);
    return Vec3((mn.x + mx.x) / 2, mx.y, (mn.z + mx.z) / 2);
  }
  return o->transform.position();
}
}  // namespace

void installManageTrainCommands() {
  // `trains`: every train of a manage-train level: its name, where its engine stands, and
  // whether it rolls.
  Console::addCommand("trains", [](Console&, const std::vector<std::string>&) -> std::optional<std::string> {
    if (!LevelManagerPaperTrain::instance) return std::nullopt;
    std::string out = "ok";
    char buf[128];
    for (AddForce* car : World::findObjectsOfType<AddForce>()) {
      if (!car->isEngine || !car->gameObject()->parent()) continue;
      Vec3 p = car->transform().position();
      std::snprintf(buf, sizeof buf, " %s@%.1f,%.1f%s", car->gameObject()->parent()->name.c_str(), double(p.x),
                    double(p.z), car->TrainStart ? "" : "(held)");
      out += buf;
    }
    return out;
  });
  Console::addCommand("autoplay", [](Console& c, const std::vector<std::string>&) -> std::optional<std::string> {
    LevelManagerPaperTrain* lm = LevelManagerPaperTrain::instance;
    if (!lm) return std::nullopt;
    // A paused level stands still: the planner would wait for trains that never move.
    if (InGameManager::isGamePaused) return std::string("error the level is paused");
    ManageTrainPlanner planner;
    planner.plan();
    // Every train sent and driven through the longest way there is, with room to spare. Game time
    // stops while the level is paused (a tap may open the pause), so real time bounds it as well.
    double budget = 60.0 * lm->total_train + 180.0;
    double limit = Time::time + budget, realLimit = Time::unscaledTime + 4 * budget;
    while (Time::time < limit && Time::unscaledTime < realLimit && !Engine::quitRequested()) {
      if (std::string r = ManageTrainPlanner::outcome(); !r.empty()) {
        // The result screen pops in on real time; answer once its buttons take presses.
        c.stepSeconds(0.6);
        return "ok " + r;
      }
      std::vector<GameObject*> taps = planner.tick();
      if (taps.empty()) c.stepFrames(1);
      // One finger, one tap a frame, as a player taps.
      for (GameObject* o : taps) {
        Camera* cam = Camera::main();
        if (!cam) break;
        Vec2 p = cam->worldToScreenPoint(tapPoint(o));
        Input::pointerDown(0, p);
        c.stepFrames(1);
        Input::pointerUp(0, p);
        c.stepFrames(1);
      }
      if (!LevelManagerPaperTrain::instance) return std::string("error the level was left during autoplay");
    }
    return std::string("error the level reached no outcome");
  });
}
