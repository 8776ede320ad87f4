// Breadth-first search over board states for the fewest moves that join start and goal. Tiles
// that look and behave alike hash alike, so swapping two equal tiles is not a new state.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "puzzle/PuzzleBoard.h"
#include "puzzle/PuzzleLevel.h"

struct PuzzleSolution {
  bool solved = false;
  bool exhausted = false;  // the search hit its state limit before deciding
  int moves = -1;
  std::vector<PuzzleMove> steps;
  size_t states = 0;  // board states visited
};

class PuzzleSolver {
 public:
  // Quarter turns are moves only when `allowTurns`; a board that is already joined needs 0 moves.
  static PuzzleSolution solve(const PuzzleBoard& board, bool allowTurns, size_t maxStates = 4'000'000);
  // Solves the level and writes its minimum of moves, a shortest solution and the hint trail
  // (the path that solution ends on). Returns false when the level cannot be solved.
  static bool prove(PuzzleLevel& level, std::string& why);
  // Checks a level as stored: not joined at the start, solvable in exactly its recorded moves,
  // its solution legal and joining the board, its three stars and its hint trail on the path
  // that solution ends on. Returns "" or what is wrong.
  static std::string check(const PuzzleLevel& level);
};
