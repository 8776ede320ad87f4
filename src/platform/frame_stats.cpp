// Frame statistics kept in a ring of the last frames.
#include "platform/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// Keeps the last kKept frame times in a ring and turns the newest of them into a median and a 95th
// percentile. Once the ring is full, record overwrites the oldest time; summary sorts a copy, so
// the ring keeps its order. The draw figures are single latest values, handed out beside the
// times.
struct State {
  double ring[FrameStats::kKept] = {};
  int next = 0, count = 0;
  int drawCalls = 0;
  int64_t triangles = 0;
  bool overlay = false;
};
State& st() {
  static State s;
  return s;
}
}  // namespace

void FrameStats::record(double ms) {
  State& s = st();
  s.ring[s.next] = ms;
  s.next = (s.next + 1) % kKept;
  s.count = std::min(s.count + 1, kKept);
}

FrameSummary FrameStats::summary(int n) {
  State& s = st();
  FrameSummary out;
  out.drawCalls = s.drawCalls;
  out.triangles = s.triangles;
  int take = n <= 0 ? s.count : std::min(n, s.count);
  out.frames = take;
  if (take == 0) return out;
  std::vector<double> v(static_cast<size_t>(take));
  // Walks back from the newest slot; adding kKept keeps the index from going negative: next = 0
  // and i = 0 read slot 999.
  for (int i = 0; i < take; ++i) v[size_t(i)] = s.ring[(s.next - 1 - i + kKept) % kKept];
  std::sort(v.begin(), v.end());
  auto at = [&](double q) {
    // Nearest rank: the smallest value with at least q of the frames at or below it.
    size_t k = size_t(std::max(1.0, std::ceil(q * double(take)))) - 1;
    // With 10 frames, q = 0.95 gives ceil(9.5) = 10, so index 9, the slowest.
    return v[std::min(k, v.size() - 1)];
  };
  out.medianMs = take % 2 ? v[size_t(take / 2)] : 0.5 * (v[size_t(take / 2 - 1)] + v[size_t(take / 2)]);
  out.p95Ms = at(0.95);
  return out;
}

void FrameStats::setDrawn(int drawCalls, int64_t triangles) {
  st().drawCalls = drawCalls;
  st().triangles = triangles;
}

void FrameStats::clear() {
  // The overlay switch is a setting, not a measurement, so it outlives the wipe.
  bool overlay = st().overlay;
  st() = State();
  st().overlay = overlay;
}

bool FrameStats::overlay() { return st().overlay; }
void FrameStats::setOverlay(bool on) { st().overlay = on; }
