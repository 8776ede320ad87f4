// Frame statistics: the time each frame took, measured after the window's swap (so the
// rasteriser's work is in it), and what the renderer drew in the last frame.
#pragma once
#include <cstdint>

struct FrameSummary {
  int frames = 0;       // frames the figures cover
  double medianMs = 0;
  double p95Ms = 0;
  int drawCalls = 0;    // in the last frame drawn
  int64_t triangles = 0;
};

class FrameStats {
 public:
  static constexpr int kKept = 1000;  // frames remembered
  static void record(double ms);
  // Over the last `n` recorded frames (all kept ones when n <= 0 or beyond what is kept).
  static FrameSummary summary(int n);
  static void setDrawn(int drawCalls, int64_t triangles);
  static void clear();
  // The on-screen overlay (F3 in a window).
  static bool overlay();
  static void setOverlay(bool on);
};
