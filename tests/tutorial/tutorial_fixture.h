// The guided first drive running headless, with its singletons at hand.
#pragma once
#include "driving/driving_fixture.h"
#include "tutorial/CutSceneManager.h"

class TutorialTest : public DrivingTest {
 protected:
  void startTutorial() {
    startLevel(1);
    cs = CutSceneManager::instance;
    ASSERT_NE(cs, nullptr);
  }
  std::string line() { return cs->ziruzText ? cs->ziruzText->text : ""; }
  bool on(GameObject* o) { return o && o->activeInHierarchy(); }
  // Steps until `done` holds (counting frames even while the game is frozen), at most `seconds`.
  template <class F>
  bool until(F done, float seconds = 60) {
    for (int i = 0; i < int(seconds * 60); ++i) {
      if (done()) return true;
      ok("frames 1");
    }
    return done();
  }
  CutSceneManager* cs = nullptr;
};
