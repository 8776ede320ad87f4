// The generated truck content is what its descriptions make, and every level carries what the
// level's components look for.
#include <cstdlib>

#include "platform/physics/physics3d.h"
#include "truck/TruckRoute.h"
#include "truck_fixture.h"

TEST(TruckContent, TheCheckedInFilesAreWhatTheGeneratorMakes) {
  if (std::system("python3 --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
  std::string cmdline = "python3 " + std::string(RAILHAUL_SOURCE_DIR) + "/tools/make_truck_levels.py --check";
  EXPECT_EQ(std::system(cmdline.c_str()), 0);
}

TEST_F(TruckTest, EveryLevelHasAStartAFinishAndARouteAndDifficultyRises) {
  startLevel(1);
  GameObject* levels = World::resolvePath("levels");
  ASSERT_EQ(levels->children().size(), 10u);
  EXPECT_EQ(World::resolvePath("lvlpos")->children().size(), 10u);
  EXPECT_EQ(World::resolvePath("Canvas/levels_instruction")->children().size(), 10u);
  float firstLength = 0, lastLength = 0;
  int lastHazards = 0;
  for (int n = 1; n <= 10; ++n) {
    GameObject* lv = levels->children()[size_t(n - 1)];
    int finish = 0, stones = 0, cars = 0;
    std::vector<GameObject*> all;
    lv->collectSubtree(all);
    for (GameObject* o : all) {
      finish += o->tag == "finish";
      stones += o->tag == "stone";
      cars += o->tag == "tcar";
    }
    EXPECT_EQ(finish, 1) << n;
    TruckRoute* r = lv->getComponentInChildren<TruckRoute>(true);
    ASSERT_NE(r, nullptr) << n;
    float length = 0;
    for (size_t i = 1; i < r->points.size(); ++i) length += glm::distance(r->points[i - 1], r->points[i]);
    if (n == 1) firstLength = length;
    if (n == 10) lastLength = length, lastHazards = stones + cars;
  }
  EXPECT_GT(lastLength, 2 * firstLength);
  EXPECT_GE(lastHazards, 6);
}

// The ground is drawn straight across each cell of its grid: no cell that the road runs through
// may lift it over the road (where the rig would stand on grass, the road buried beneath).
TEST_F(TruckTest, TheGroundStaysBelowTheRoadAlongEveryRoute) {
  startLevel(1);
  for (int n = 1; n <= 10; ++n) {
    SCOPED_TRACE(n);
    GameObject* lv = World::resolvePath("levels/Level" + std::to_string(n));
    GameObject* terrain = World::resolvePath("levels/Level" + std::to_string(n) + "/Terrain");
    ASSERT_NE(terrain, nullptr);
    int buried = 0;
    // Route points ride 0.3 m over the road's top.
    for (const Vec3& p : lv->getComponentInChildren<TruckRoute>(true)->points)
      buried += groundHeightAt(terrain, p) > p.y - 0.3f;
    EXPECT_EQ(buried, 0);
  }
}
