// A puzzle level file: the opening board, its proven minimum of moves, one shortest solution and
// the hint trail. One small text file per level under assets/puzzle/, for example:
//
//   level LP1_level-3
//   size 4 5
//   tiles
//   SEf  IEW   LSW*  .
//   ...
//   moves 7
//   solution R1,0 U2,3 ...
//   hint 0,0 1,0 2,0 ...
//
// A tile is a kind letter (S start, G goal, I straight, L curve, X solid), the sides its track
// ends on (N, E, S, W) and flags: f fixed, r rotatable, * carries a star. "." is a free cell.
#pragma once
#include <string>
#include <vector>

#include "puzzle/PuzzleBoard.h"

struct PuzzleLevel {
  std::string name;
  PuzzleBoard board;
  int minMoves = -1;                 // proven by the solver; -1 when not recorded
  std::vector<PuzzleMove> solution;  // one shortest solution
  std::vector<Cell> hint;            // the solved path, start to goal, for the hint markers

  bool allowsTurns() const;
  // Parses a level; on failure returns false and says why (with the line number).
  static bool parse(const std::string& text, PuzzleLevel& out, std::string& error);
  static bool load(const std::string& file, PuzzleLevel& out, std::string& error);
  std::string write() const;
  static std::string tileToken(const PuzzleTile& t);
  static bool parseTile(const std::string& token, PuzzleTile& out);
};
