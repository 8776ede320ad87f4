// The puzzle rules as plain data: touching points, connectivity, moves, the walk, level files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/console.h"
#include "platform/scene.h"
#include "puzzle/PuzzleLevel.h"
#include "puzzle/PuzzleSceneSource.h"
#include "puzzle/PuzzleSolver.h"

namespace {
// Runs small boards through the level parser, the joining and moving rules and the solver, and
// compares the results with answers worked out by hand. A board is written as level text, so
// parsed has to succeed before the rule under test is reached. Cells are given column first, then
// row, both from 0 with rows counted downwards. The scene test works on disk and swaps the asset
// root held by World, which it puts back at the end.
PuzzleLevel parsed(const std::string& text) {
  PuzzleLevel l;
  std::string err;
  // ASSERT_TRUE works only in a function that returns void, so a failed parse is recorded with its
  // reason and the caller still gets l.
  EXPECT_TRUE(PuzzleLevel::parse(text, l, err)) << err;
  return l;
}

// Start at the left, goal at the right, a straight between them: joined.
const char* kJoined = "size 3 2\ntiles\nSEf IEW GWf\n. . X\n";
}  // namespace

TEST(PuzzleRules, ConnectedNeedsEveryPointTouchingAndSolidNeverIs) {
  struct Case {
    const char* row;
    Cell cell;
    bool connected;
  } cases[] = {
      {"SE IEW GW", {1, 0}, true},   // both points of the straight touch
      {"SE IEW GW", {2, 0}, true},   // the goal's single point decides
      {"SE IEW GN", {1, 0}, false},  // one point touching is not enough
      {"SE X GW", {1, 0}, false},    // a solid tile never joins
      {"SE INS GW", {0, 0}, false},  // a straight turned the other way does not meet the start
      {"SE LSW GW", {1, 0}, false},  // a curve's second end points down, off the board's row
  };
  for (auto& c : cases) {
    // The board has a single row, so a point facing north or south looks off the board: GN in the
    // third case cannot meet the straight, which is left with only its west point touching.
    PuzzleLevel l = parsed(std::string("size 3 1\ntiles\n") + c.row + "\n");
    EXPECT_EQ(l.board.isConnected(c.cell), c.connected) << c.row << " at " << c.cell.col;
  }
}

TEST(PuzzleRules, WalkFollowsTheChainAndStopsWhereItBreaks) {
  PuzzleLevel joined = parsed(kJoined);
  PuzzlePath p = joined.board.walk();
  EXPECT_TRUE(p.complete);
  ASSERT_EQ(p.cells.size(), 3u);
  EXPECT_EQ(p.cells.back(), (Cell{2, 0}));

  PuzzleLevel broken = parsed("size 4 2\ntiles\nSEf IEW . GWf\n. . . .\n");
  PuzzlePath b = broken.board.walk();
  EXPECT_FALSE(b.complete);
  // The start leads east into LSW at 1,0, whose south end meets the north end of LNE at 1,1, and
  // that tile leads east to the goal at 2,1.
  PuzzleLevel bent = parsed("size 3 2\ntiles\nSEf LSW .\n. LNE GWf\n");
  EXPECT_TRUE(bent.board.walk().complete) << "start, curve down, curve right, goal";
}

TEST(PuzzleRules, SlidesGoOnlyIntoFreeNeighboursAndFixedTilesStay) {
  PuzzleLevel l = parsed("size 3 2\ntiles\nSEf IEW X\nGNf IEWf .\n");
  PuzzleBoard& b = l.board;
  EXPECT_TRUE(b.canApply({MoveKind::Down, {1, 0}}) == false) << "occupied below";
  EXPECT_FALSE(b.canApply({MoveKind::Right, {1, 0}})) << "occupied right";
  EXPECT_FALSE(b.canApply({MoveKind::Left, {1, 1}})) << "fixed";
  EXPECT_FALSE(b.canApply({MoveKind::Up, {0, 0}})) << "off the board";
  EXPECT_TRUE(b.apply({MoveKind::Down, {2, 0}}));
  EXPECT_TRUE(b.at({2, 0}).empty());
  EXPECT_EQ(b.at({2, 1}).kind, TileKind::Solid);
}

TEST(PuzzleRules, QuarterTurnsAreClockwiseAndFourMakeAFullTurn) {
  PuzzleLevel l = parsed("size 2 2\ntiles\nSEf LNEr\n. GNf\n");
  PuzzleBoard& b = l.board;
  EXPECT_FALSE(b.canApply({MoveKind::Turn, {0, 0}})) << "not rotatable";
  // A turn takes N to E, E to S, S to W and W to N, so LNE becomes ES, SW, NW and then NE again.
  // Two more turns after the loop bring it to SW.
  const uint8_t expected[] = {SideE | SideS, SideS | SideW, SideN | SideW, SideN | SideE};
  for (uint8_t e : expected) {
    ASSERT_TRUE(b.apply({MoveKind::Turn, {1, 0}}));
    EXPECT_EQ(b.at({1, 0}).sides, e);
  }
  b.apply({MoveKind::Turn, {1, 0}});
  b.apply({MoveKind::Turn, {1, 0}});
  EXPECT_TRUE(b.solved()) << "S-W curve joins the start on its left and the goal below";
}

TEST(PuzzleRules, SolverFindsTheFewestMovesAndSeesEqualTilesAsOne) {
  PuzzleLevel l = parsed("size 3 2\ntiles\nSEf . GWf\nIEW IEW .\n");
  PuzzleSolution s = PuzzleSolver::solve(l.board, false);
  ASSERT_TRUE(s.solved);
  EXPECT_EQ(s.moves, 1);
  // Both gaps in the top row need a straight. The one at 2,1 goes up and left to 1,0, the one at
  // 3,1 goes left and up to 2,0: two single-cell slides each, four in all.
  PuzzleLevel far = parsed("size 4 2\ntiles\nSEf . . GWf\nX . IEW IEW\n");
  PuzzleSolution f = PuzzleSolver::solve(far.board, false);
  ASSERT_TRUE(f.solved);
  EXPECT_EQ(f.moves, 4);
  // No cell is free and no tile is marked r, so there is no move to try and the solver must report
  // failure.
  PuzzleLevel none = parsed("size 3 1\ntiles\nSEf X GWf\n");
  EXPECT_FALSE(PuzzleSolver::solve(none.board, false).solved);
}

TEST(PuzzleRules, DamagedLevelFilesAreRefusedWithTheLine) {
  struct Case {
    const char* text;
    const char* says;
  } cases[] = {
      {"size 2 2\ntiles\nSE GW\n", "ends after 1 rows"},  // a row is missing
      {"size 2 1\ntiles\nSE QW\n", "unknown tile 'QW'"},
      {"size 2 1\ntiles\nSE IES\n", "unknown tile 'IES'"},  // a straight cannot bend
      {"size 2 1\ntiles\nSE X\n", "exactly one start and one goal"},
      {"size 9 2\n", "1 to 8"},
      {"tiles\n", "'size' must come before"},
      {"size 2 1\ntiles\nSE GW\nsolution Q1,0\n", "bad move"},
      {"size 2 1\ntiles\nSE GW\nhint 5,5\n", "off the board"},
      {"size 2 1\ntiles\nSE GW\nsolution R1,0\n", "'R1,0' leaves the board"},   // slides past the edge
      {"size 2 1\ntiles\nSE GW\nsolution T7,3\n", "'T7,3' leaves the board"},
      {"solution L0,0\nsize 2 1\ntiles\nSE GW\n", "'L0,0' leaves the board"},  // checked whatever the order
      {"size 65536 65536\n", "1 to 8"},  // the product of the sides would overflow
      {"size 2 1\ntiles\nSE GW\nmoves -4\n", "0 or more"},
      {"size 2 1\nbogus 1\n", "unknown key 'bogus'"},
  };
  for (auto& c : cases) {
    PuzzleLevel l;
    std::string err;
    EXPECT_FALSE(PuzzleLevel::parse(c.text, l, err)) << c.text;
    // Only part of the message is compared, so the wording around it is free to change.
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
  }
}

TEST(PuzzleRules, LevelFilesReadBackAsWritten) {
  PuzzleLevel l = parsed("level X\nsize 3 2\ntiles\nSEf IEWr* GWf\nLNE . X\nmoves 0\n");
  PuzzleLevel again = parsed(l.write());
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(again.board.at({c, r}).code(), l.board.at({c, r}).code());
  EXPECT_TRUE(again.board.at({1, 0}).star);
  // A level without a name line is written as a file that reads back.
  PuzzleLevel nameless = parsed("size 2 1\ntiles\nSE GW\nsolution L1,0\n");
  // The move L1,0 is accepted although the start stands on 0,0, because its target is on the
  // board. Writing, parsing and writing again must give the same text.
  EXPECT_EQ(parsed(nameless.write()).write(), nameless.write());
}

TEST(PuzzleRules, ADamagedLevelFileGivesNoSceneAndNoCrash) {
  namespace fs = std::filesystem;
  std::string saved = World::assetRoot();
  fs::path dir = fs::temp_directory_path() / "railhaul-puzzle-damaged";
  fs::create_directories(dir / "puzzle");
  // The folder name is fixed, so a run that was cut short may have left copies behind, and
  // copy_file would fail on them without overwrite_existing.
  fs::copy_file(std::string(RAILHAUL_SOURCE_DIR) + "/assets/puzzle/LevelScreen.json", dir / "puzzle/LevelScreen.json",
                fs::copy_options::overwrite_existing);
  // The size line promises four rows and one follows. The unnamed stream closes at the end of the
  // statement, so the text is written out before sceneFor reads it.
  std::ofstream(dir / "puzzle/LP1_level-2.txt") << "size 4 4\ntiles\nSE GW\n";
  fs::copy_file(std::string(RAILHAUL_SOURCE_DIR) + "/assets/puzzle/LP1_level-3.txt", dir / "puzzle/LP1_level-3.txt",
                fs::copy_options::overwrite_existing);
  World::setAssetRoot(dir.string());
  EXPECT_FALSE(PuzzleSceneSource::sceneFor("LP1_level-2"));
  // The console says why the file was refused, not that there is no such scene.
  PuzzleSceneSource::install();
  std::string answer = Console().execute("load LP1_level-2");
  EXPECT_EQ(answer.rfind("error puzzle level 'LP1_level-2' cannot be opened: ", 0), 0u) << answer;
  EXPECT_FALSE(PuzzleSceneSource::sceneFor("LP1_level-9")) << "missing file";
  EXPECT_FALSE(PuzzleSceneSource::sceneFor("../LP1_level-3")) << "names only";
  auto good = PuzzleSceneSource::sceneFor("LP1_level-3");
  ASSERT_TRUE(good);
  EXPECT_NE(good->find("\"Tiles\""), std::string::npos);
  // The root is shared by the whole process, so it goes back before the folder it points to is
  // removed.
  World::setAssetRoot(saved);
  fs::remove_all(dir);
}
