// Frame statistics: median and 95th percentile over the last frames, the console's `stats`
// answers and its overlay in the picture.
#include "platform/frame_stats.h"
#include "render/render_support.h"

// Each case records its frames oldest first and asks for the last few; a count of 0 takes all that
// are kept, and one beyond what was recorded (200 of 100) is cut to it. An even count takes the
// mean of the two middle times, so 1, 2, 3, 4 give 2.5.
TEST(FrameStatsTest, MedianAndP95OverTheLastFrames) {
  struct Case {
    std::vector<double> frames;
    int last;
    int counted;
    double median, p95;
  } cases[] = {
      {{}, 10, 0, 0, 0},
      {{4}, 0, 1, 4, 4},
      {{1, 2, 3, 4}, 0, 4, 2.5, 4},
      {{50, 1, 2, 3, 4}, 4, 4, 2.5, 4},  // the oldest frame is outside the last four
      {std::vector<double>(100, 2.0), 200, 100, 2, 2},
  };
  for (const Case& c : cases) {
    // The records outlive a case, so without this the earlier frames would be counted too.
    FrameStats::clear();
    for (double f : c.frames) FrameStats::record(f);
    FrameSummary s = FrameStats::summary(c.last);
    EXPECT_EQ(s.frames, c.counted);
    EXPECT_DOUBLE_EQ(s.medianMs, c.median);
    EXPECT_DOUBLE_EQ(s.p95Ms, c.p95);
  }
  // Twenty in a hundred slow frames: the 95th percentile is a slow one, the median is not.
  FrameStats::clear();
  for (int i = 0; i < 100; ++i) FrameStats::record(i % 5 == 0 ? 30 : 10);
  EXPECT_DOUBLE_EQ(FrameStats::summary(100).medianMs, 10);
  EXPECT_DOUBLE_EQ(FrameStats::summary(100).p95Ms, 30);
  // Only the last thousand are kept.
  for (int i = 0; i < 3 * FrameStats::kKept; ++i) FrameStats::record(i < 2 * FrameStats::kKept ? 99 : 1);
  // The last third of the records is 1 ms; if the older 99 ms frames had stayed instead, the 95th
  // percentile would be 99.
  EXPECT_EQ(FrameStats::summary(0).frames, FrameStats::kKept);
  EXPECT_DOUBLE_EQ(FrameStats::summary(0).p95Ms, 1);
}

class StatsCommandTest : public GameTest {};

TEST_F(StatsCommandTest, AnswersFramesTimesDrawCallsAndTrianglesAndShowsTheOverlay) {
  startGame("Menu");
  ok("frames 20");
  std::string r = cmd("stats 10");
  EXPECT_EQ(r.rfind("frames 10 median_ms ", 0), 0u) << r;
  EXPECT_NE(r.find(" p95_ms "), std::string::npos) << r;
  // Zero, a word, one more than the thousand kept, a surplus argument and an unknown overlay
  // state.
  for (const char* bad : {"stats 0", "stats x", "stats 1001", "stats 1 2", "stats overlay maybe"})
    EXPECT_EQ(cmd(bad).rfind("error usage: stats", 0), 0u) << bad;

  std::string plain = dataDir_ + "/plain.png", shown = dataDir_ + "/overlay.png";
  std::string s = cmd("screenshot " + plain);
  if (s.find("no OpenGL") != std::string::npos) GTEST_SKIP() << "no GL on this machine";
  r = cmd("stats");
  // The space after the 0 ends the number, so only a count of exactly zero matches.
  EXPECT_EQ(r.find("draw_calls 0 "), std::string::npos) << "a drawn frame counts its draws: " << r;
  EXPECT_EQ(r.find("triangles 0"), std::string::npos) << r;
  ok("stats overlay on");
  EXPECT_EQ(cmd("screenshot " + shown), "ok");
  ok("stats overlay off");
  Picture a, b;
  ASSERT_TRUE(a.load(plain) && b.load(shown));
  int changed = 0;
  // y counts up from the bottom, so these rows lie near the top; the grid takes 110 x 10 = 1100
  // samples.
  for (float x = 10; x < 450; x += 4)
    for (float y = 690; y < 710; y += 2) changed += std::abs(luminance(a.at(x, y)) - luminance(b.at(x, y))) > 8;
  EXPECT_GT(changed, 100) << "the overlay darkens the top left corner and writes over it";
  Picture c;
  // This overwrites the first picture's file, which is already loaded into `a`.
  EXPECT_EQ(cmd("screenshot " + plain), "ok");
  ASSERT_TRUE(c.load(plain));
  EXPECT_EQ(c.rgba, a.rgba) << "switched off, the picture is as before";
}
