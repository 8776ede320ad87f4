// Fitting a window into the desktop's usable area.
#include "platform/render/window_fit.h"

#include <algorithm>
#include <cstdint>

void fitWindow(int& w, int& h, int areaW, int areaH, const WindowFrame& frame) {
  if (areaW <= 0 || areaH <= 0 || w <= 0 || h <= 0) return;
  int64_t roomW = areaW - frame.left - frame.right, roomH = areaH - frame.top - frame.bottom;
  if (w <= roomW && h <= roomH) return;
  // The side that runs out first sets the scale; the other follows, rounded down.
  if (roomW * h <= roomH * w) {
    h = int(std::max<int64_t>(0, roomW) * h / w);
    w = int(std::max<int64_t>(0, roomW));
  } else {
    w = int(std::max<int64_t>(0, roomH) * w / h);
    h = int(std::max<int64_t>(0, roomH));
  }
  w = std::max(w, kMinWindowWidth);
  h = std::max(h, kMinWindowHeight);
}
