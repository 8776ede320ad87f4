// The software rasteriser draws with at most eight threads unless the player set a count.
#include <gtest/gtest.h>

#include "platform/render/rasteriser_threads.h"

TEST(RasteriserThreadsTest, AtMostEightUnlessThePlayerSetACount) {
  struct Case {
    const char* given;
    unsigned cores;
    const char* value;  // "" leaves LP_NUM_THREADS as it is
  } cases[] = {
      {nullptr, 15, "8"}, {nullptr, 64, "8"}, {nullptr, 9, "8"},
      {nullptr, 8, ""},   {nullptr, 2, ""},   {nullptr, 0, ""},  // core count unknown
      {"2", 15, ""},      {"16", 15, ""},     {"", 15, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.given ? c.given : "(unset)") + " on " + std::to_string(c.cores) + " cores");
    EXPECT_EQ(rasteriserThreads(c.given, c.cores), c.value);
  }
}
