// Plays the puzzle level on screen to its end: the board as it stands is read back from the
// tiles, solved, and the moves are made through the input as a player makes them (drags to
// neighbouring cells, taps to turn).
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "puzzle/PuzzleBoard.h"

class PuzzleAutoplay {
 public:
  // Steps the given number of frames; `pointer` feeds one pointer event (0 down, 1 move, 2 up)
  // at a window pixel from the top left.
  struct Driver {
    std::function<void(int frames)> step;
    std::function<std::string(const std::string& line)> command;
  };
  // "ok complete stars=N", "ok failed", or nothing when the active scene is no puzzle level.
  static std::optional<std::string> run(const Driver& d);
  // The live board as the solver sees it; false when the scene holds no puzzle level.
  static bool readBoard(PuzzleBoard& out);
};
