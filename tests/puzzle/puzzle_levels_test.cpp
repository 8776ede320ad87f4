// Every puzzle level that ships is proven: solvable in its recorded minimum, not joined at the
// start, three stars and the hint trail on the solved path, and the packs complete.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "puzzle/PuzzleLevel.h"
#include "puzzle/PuzzleSolver.h"

// Loads each level text file from the asset directory, lets the solver judge it and counts it
// under its pack. The directory's order does not matter, because only totals are compared at the
// end.
TEST(PuzzleLevels, EveryLevelIsProvenByTheSolver) {
  std::map<std::string, int> perSet;
  int checked = 0;
  for (auto& e : std::filesystem::directory_iterator(std::string(RAILHAUL_SOURCE_DIR) + "/assets/puzzle")) {
    if (e.path().extension() != ".txt") continue;
    PuzzleLevel l;
    std::string err;
    ASSERT_TRUE(PuzzleLevel::load(e.path().string(), l, err)) << err;
    EXPECT_EQ(l.name, e.path().stem().string());
    EXPECT_EQ(PuzzleSolver::check(l), "");
    std::string set = l.name.substr(0, l.name.find('_'));
    // Names like bonuslevel5 have no underscore, so the cut above returns the whole name; without
    // this line each bonus level would form a set of its own.
    if (l.name.rfind("bonus", 0) == 0) set = "bonus";
    ++perSet[set];
    bool rotation = set[0] == 'R';
    EXPECT_EQ(l.allowsTurns(), rotation) << l.name << ": only the rotation packs turn tiles";
    ++checked;
  }
  // Four packs of 40, two of 20 and 12 bonus levels: 160 + 40 + 12 = 212.
  EXPECT_EQ(checked, 212);
  for (const char* s : {"LP1", "LP2", "LP3", "LP4"}) EXPECT_EQ(perSet[s], 40) << s;
  for (const char* s : {"RP1", "RP2"}) EXPECT_EQ(perSet[s], 20) << s;
  EXPECT_EQ(perSet["bonus"], 12);
}

TEST(PuzzleLevels, DifficultyRisesAcrossThePacks) {
  auto moves = [](const std::string& name) {
    PuzzleLevel l;
    std::string err;
    PuzzleLevel::load(std::string(RAILHAUL_SOURCE_DIR) + "/assets/puzzle/" + name + ".txt", l, err);
    // The recorded minimum of moves serves as the measure of difficulty.
    return l.minMoves;
  };
  EXPECT_LT(moves("LP1_level-1"), moves("LP1_level-40"));
  EXPECT_LT(moves("LP1_level-40"), moves("LP4_level-40"));
  EXPECT_LT(moves("LP2_level-1"), moves("LP4_level-1"));
  EXPECT_LT(moves("RP1_level-1"), moves("RP2_level-20"));
}
