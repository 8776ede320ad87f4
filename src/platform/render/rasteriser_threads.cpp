// The software rasteriser's thread count; see rasteriser_threads.h.
#include "platform/render/rasteriser_threads.h"

#include <cstdlib>
#include <thread>

// Decides the cap purely from its arguments; limitRasteriserThreads reads the environment and core
// count for it and sets the result.
std::string rasteriserThreads(const char* given, unsigned cores) {
  if (given) return "";
  // A count of 0, hardware_concurrency's answer when it cannot tell, also ends here.
  if (cores <= kMostRasteriserThreads) return "";
  return std::to_string(kMostRasteriserThreads);
}

void limitRasteriserThreads() {
  std::string n = rasteriserThreads(std::getenv("LP_NUM_THREADS"), std::thread::hardware_concurrency());
  if (!n.empty()) setenv("LP_NUM_THREADS", n.c_str(), 0);
}
