// Proves the puzzle levels: each is solved from its opening board and checked against what its
// file records (minimum of moves, solution, stars on the solved path, hint trail).
//   puzzle_solver [--write] FILE_OR_DIR...
// With --write the minimum, the solution and the hint trail are rewritten from the search.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "puzzle/PuzzleLevel.h"
#include "puzzle/PuzzleSolver.h"

int main(int argc, char** argv) {
  bool write = false;
  std::vector<std::filesystem::path> files;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--write") {
      write = true;
      continue;
    }
    if (std::filesystem::is_directory(a)) {
      for (auto& e : std::filesystem::directory_iterator(a))
        if (e.path().extension() == ".txt") files.push_back(e.path());
    } else {
      files.push_back(a);
    }
  }
  if (files.empty()) {
    std::fprintf(stderr, "usage: puzzle_solver [--write] FILE_OR_DIR...\n");
    return 2;
  }
  std::sort(files.begin(), files.end());
  int bad = 0;
  for (auto& f : files) {
    PuzzleLevel level;
    std::string err;
    if (!PuzzleLevel::load(f.string(), level, err)) {
      std::fprintf(stderr, "%s\n", err.c_str());
      ++bad;
      continue;
    }
    if (write) {
      if (!PuzzleSolver::prove(level, err)) {
        std::fprintf(stderr, "%s: %s\n", f.string().c_str(), err.c_str());
        ++bad;
        continue;
      }
      std::ofstream(f) << "# " << level.name << ": proven by puzzle_solver\n" << level.write();
    }
    std::string why = PuzzleSolver::check(level);
    if (!why.empty()) {
      std::fprintf(stderr, "%s\n", why.c_str());
      ++bad;
      continue;
    }
    std::printf("%-16s moves %d\n", level.name.c_str(), level.minMoves);
  }
  std::printf("%zu levels, %d with problems\n", files.size(), bad);
  return bad ? 1 : 0;
}
