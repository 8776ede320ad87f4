// `autoplay` in a puzzle level: solves the board on screen and plays it through the input.
#include "app/puzzle_commands.h"

#include "app/console.h"
#include "puzzle/PuzzleAutoplay.h"

void addPuzzleCommands() {
  Console::addCommand("autoplay", [](Console& c, const std::vector<std::string>&) -> std::optional<std::string> {
    PuzzleAutoplay::Driver d{[&c](int n) { c.stepFrames(n); },
                             [&c](const std::string& line) { return c.execute(line); }};
    return PuzzleAutoplay::run(d);
  });
}
