// Fuzzes puzzle level files: whatever the parser takes must be written back as a file that it
// takes again, unchanged.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "puzzle/PuzzleLevel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  PuzzleLevel level;
  std::string err;
  if (!PuzzleLevel::parse(text, level, err)) return 0;
  std::string written = level.write();
  PuzzleLevel again;
  if (!PuzzleLevel::parse(written, again, err)) {
    std::fprintf(stderr, "a written level is refused: %s\n%s", err.c_str(), written.c_str());
    std::abort();
  }
  if (again.write() != written) {
    std::fprintf(stderr, "a level reads back changed:\n%s---\n%s", written.c_str(), again.write().c_str());
    std::abort();
  }
  return 0;
}
