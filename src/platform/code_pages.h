// Letting go of clean code pages: the GL driver's shader compiler (LLVM, over 100 MB of code)
// runs its start-up across most of its library, and those pages stay mapped into the game for
// good, though nothing runs them again.
#pragma once
#include <cstddef>

namespace CodePages {
// Unmaps the resident pages of the GL driver's and its compiler's code (read-only, executable,
// never written) from the process. They stay in the system's file cache, and a page that runs
// again is mapped back at once from there. Returns the kilobytes let go.
size_t release();
}  // namespace CodePages
