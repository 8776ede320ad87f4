// A manage-train level running headless in big frames, with its singletons at hand.
#pragma once
#include <string>

#include "manage_train/AddForce.h"
#include "manage_train/InGameManager.h"
#include "manage_train/LevelManagerPaperTrain.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "support/game_fixture.h"

class ManageTrainTest : public GameTest {
 protected:
  void startLevel(int n) {
    startGame("Consent");
    ok("load ManageTrain_Level" + std::to_string(n));
    ok("frames 2");
    lm = LevelManagerPaperTrain::instance;
    ui = InGameManager::instance;
    ASSERT_NE(lm, nullptr);
    ASSERT_NE(ui, nullptr);
  }
  // Commands in 0.1 s frames: the trains roll 0.2 units a frame, well inside every volume.
  std::string play(const std::string& line) { return fast_.execute(line); }
  void key(const std::string& k) {
    play("key " + k + " down");
    play("key " + k + " up");
  }
  bool shows(const std::string& path) { return cmd("get " + path).rfind("ok active=1", 0) == 0; }
  // The engines of the trains on the track.
  static std::vector<AddForce*> engines() {
    std::vector<AddForce*> out;
    for (AddForce* a : World::findObjectsOfType<AddForce>())
      if (a->isEngine) out.push_back(a);
    return out;
  }
  // Runs 0.1 s frames until `done` holds, `seconds` of game time have passed or, in slow
  // motion, 4000 frames have run.
  template <class F>
  bool runUntil(F done, double seconds) {
    double end = Time::time + seconds;
    for (int i = 0; i < 4000 && Time::time < end; ++i) {
      if (done()) return true;
      fast_.stepFrames(1);
    }
    return done();
  }

  Console fast_{0.1f};
  LevelManagerPaperTrain* lm = nullptr;
  InGameManager* ui = nullptr;
};
