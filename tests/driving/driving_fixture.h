// A driving level running headless, with the driving singletons at hand.
#pragma once
#include <string>

#include "core/GameEnums1.h"
#include "core/GameManager1.h"
#include "driving/LevelManager.h"
#include "driving/SoundManager.h"
#include "driving/TrainController.h"
#include "driving/TrainManager.h"
#include "platform/physics/rail.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "support/game_fixture.h"

class DrivingTest : public GameTest {
 protected:
  // Opens "Level<n>" as the garage would, with train `train`, and runs its first frames.
  void startLevel(int n, int train = 0) {
    startGame("Consent");
    GameEnums1::iCurrentLevel = n;
    GameEnums1::i_CurrentTrainSelected = train;
    ok("load Level" + std::to_string(n));
    ok("frames 2");
    tc = TrainController::instance;
    tm = TrainManager::instance;
    lm = LevelManager::instance;
    ASSERT_NE(tc, nullptr);
    ASSERT_NE(tm, nullptr);
    ASSERT_NE(lm, nullptr);
  }
  bool shows(const std::string& path) { return cmd("get " + path).rfind("ok active=1", 0) == 0; }
  RailConsist* consist() { return tm->gameObject()->getComponent<RailConsist>(); }
  static GameManager1* gm() { return GameManager1::getInstance(); }

  TrainController* tc = nullptr;
  TrainManager* tm = nullptr;
  LevelManager* lm = nullptr;
};
