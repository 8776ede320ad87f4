// Truck tests: the whole game headless, a truck level opened as the menu opens it.
#pragma once
#include <algorithm>
#include <string>

#include "platform/object.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "support/game_fixture.h"
#include "truck/GameManager.h"
#include "truck/MM_Manager.h"

// The height of a terrain's drawn surface over the world point's x and z: on the triangle of its
// grid cell, split along the diagonal the renderer takes.
inline float groundHeightAt(GameObject* terrain, Vec3 world) {
  auto* ground = terrain->getComponent<MeshRenderer>();
  Vec3 at = world - terrain->transform.position();
  const int n = ground->segments;
  float u = (at.x / ground->size.x + 0.5f) * float(n), v = (at.z / ground->size.z + 0.5f) * float(n);
  int i = std::clamp(int(u), 0, n - 1), j = std::clamp(int(v), 0, n - 1);
  float fu = u - float(i), fv = v - float(j);
  auto h = [&](int a, int b) { return ground->heights[size_t(b * (n + 1) + a)]; };
  float y = fv > fu ? h(i, j) + fu * (h(i + 1, j + 1) - h(i, j + 1)) + fv * (h(i, j + 1) - h(i, j))
                    : h(i, j) + fu * (h(i + 1, j) - h(i, j)) + fv * (h(i + 1, j + 1) - h(i + 1, j));
  return terrain->transform.position().y + y;
}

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
