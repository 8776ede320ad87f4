// The generated driving content: up to date with its descriptions, every level with its named
// triggers, nine distinct trains.
#include <cstdlib>

#include "driving_fixture.h"
#include "platform/physics/physics3d.h"
#include "platform/render.h"

// Compares the generated scenes and train prefabs with what the driving code looks up by name and
// tag. One test runs the generator script in check mode; the others load the real content and
// count objects or gather distinct values in sets. The level and train tests start on the Consent
// scene, so no driving level is running when they begin.
class ContentTest : public DrivingTest {
 protected:
  // An empty name or tag matches everything, so count("", "EndStation") counts by tag alone and
  // count("CamTrigger") by name alone. An object must pass both filters.
  int count(const std::string& name, const std::string& tag = "") {
    int n = 0;
    for (GameObject* o : World::allObjects(true))
      if ((name.empty() || o->name == name) && (tag.empty() || o->tag == tag)) ++n;
    return n;
  }
};

TEST_F(ContentTest, TheCheckedInFilesAreWhatTheGeneratorMakes) {
  std::string cmdline = "python3 " + std::string(RAILHAUL_SOURCE_DIR) + "/tools/make_driving_levels.py --check";
  // A machine without python3 skips the test instead of failing it, since a missing interpreter
  // says nothing about the files.
  if (std::system("python3 --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
  EXPECT_EQ(std::system(cmdline.c_str()), 0);
}

TEST_F(ContentTest, EveryLevelCarriesItsNamedTriggers) {
  startGame("Consent");
  // Seventeen slots let the level number be the index; slot 0 stays unused.
  std::vector<int> junctions(17, 0);
  for (int n = 1; n <= 16; ++n) {
    // loadSceneNow answers with an empty string on success, so a failure prints its message here.
    ASSERT_EQ(World::loadSceneNow("Level" + std::to_string(n)), "") << n;
    for (const char* t : {"BrakeTrigger", "TurnTrigger", "StationTrigger", "CamTrigger", "OverspeedTrigger"})
      EXPECT_GE(count(t), 1) << t << " in Level" << n;
    EXPECT_EQ(count("", "EndStation"), 1) << n;
    EXPECT_GE(count("", "Obstacle"), 1) << n;
    junctions[size_t(n)] = count("JunctionTrigger");
    bool tutorial = n == 1;
    for (const char* t : {"stopTrain", "TrackStartLeft", "TrackStartRight", "SignalInfront", "StationAhead"})
      EXPECT_EQ(count(t) == 1, tutorial) << t << " in Level" << n;
  }
  // Early levels are short with one or two junctions; the last ones have several.
  for (int n = 2; n <= 4; ++n) EXPECT_LE(junctions[size_t(n)], 2) << n;
  for (int n = 13; n <= 16; ++n) EXPECT_GE(junctions[size_t(n)], 5) << n;
}

TEST_F(ContentTest, TheNineTrainsDifferInLengthAndColour) {
  startGame("Consent");
  std::set<std::string> colours;
  std::set<size_t> wagonCounts;
  for (int i = 0; i < 9; ++i) {
    GameObject* t = World::prefab("trains/model" + std::to_string(i));
    ASSERT_NE(t, nullptr) << i;
    wagonCounts.insert(t->children().size());
    GameObject* engine = t->findChild("Engine");
    ASSERT_NE(engine, nullptr);
    auto meshes = engine->getComponentsInChildren<MeshRenderer>(true);
    ASSERT_GT(meshes.size(), 8u);
    // Joins the colours of the engine's parts in order into one key, so two trains count as the
    // same only if all their parts match.
    std::string c;
    for (auto* m : meshes)
      c += std::to_string(m->color.r) + std::to_string(m->color.g) + std::to_string(m->color.b) + ";";
    colours.insert(c);
    ASSERT_NE(World::prefab("trains/train" + std::to_string(i)), nullptr) << i;
  }
  // Nine entries from nine trains means that no two share a key.
  EXPECT_EQ(colours.size(), 9u);
  EXPECT_GE(wagonCounts.size(), 4u);
}
