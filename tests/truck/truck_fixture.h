// Truck tests: the whole game headless, a truck level opened as the menu opens it.
#pragma once
#include <string>

#include "platform/object.h"
#include "platform/scene.h"
#include "support/game_fixture.h"
#include "truck/GameManager.h"
#include "truck/MM_Manager.h"

class TruckTest : public GameTest {
 protected:
  // Opens the truck gameplay scene at level n (0: as if opened without the menu).
  void startLevel(int n) {
    startGame("Consent");
    MM_Manager::lvlnumber = n;
    ok("load TruckLevel");
    gm = GameManager::instance;
    ASSERT_NE(gm, nullptr);
  }
  // Closes the level's instruction screens as a player does.
  void closeInstructions() {
    for (const char* b : {"closeit", "closecaminsok"}) {
      for (int i = 0; i < 200 && cmd(std::string("press ") + b).rfind("ok", 0) != 0; ++i) ok("frames 1");
    }
  }
  bool shows(const std::string& path) {
    GameObject* o = World::resolvePath(path);
    return o && o->activeInHierarchy();
  }
  GameManager* gm = nullptr;
};
