// Value noise summed over octaves, wrapped at the picture's edge so that it tiles.
#include "platform/render/textures.h"

#include <algorithm>
#include <cmath>

namespace {
uint32_t hash(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

float lattice(int x, int y, int period, uint32_t seed) {
  x = ((x % period) + period) % period;
  y = ((y % period) + period) % period;
  return float(hash(uint32_t(x), uint32_t(y), seed) & 0xffff) / 65535.f;
}

// Smooth noise in [0, 1] with `period` cells across the picture.
float noise(float u, float v, int period, uint32_t seed) {
  float x = u * float(period), y = v * float(period);
  int x0 = int(std::floor(x)), y0 = int(std::floor(y));
  float fx = x - float(x0), fy = y - float(y0);
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  float a = lattice(x0, y0, period, seed), b = lattice(x0 + 1, y0, period, seed);
  float c = lattice(x0, y0 + 1, period, seed), d = lattice(x0 + 1, y0 + 1, period, seed);
  return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}

float fbm(float u, float v, int period, int octaves, uint32_t seed) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += noise(u, v, period << o, seed + uint32_t(o) * 101u) * amp;
    norm += amp;
    amp *= 0.5f;
  }
  return sum / norm;
}

uint8_t byte(float f) { return uint8_t(std::clamp(f, 0.f, 1.f) * 255.f + 0.5f); }
}  // namespace

SurfaceTexture groundTexture(int size, uint32_t seed) {
  SurfaceTexture t;
  t.size = size;
  t.rgba.resize(size_t(size) * size_t(size) * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float u = float(x) / float(size), v = float(y) / float(size);
      float patch = fbm(u, v, 4, 3, seed);          // drier and lusher patches, metres across
      float blade = fbm(u, v, 32, 2, seed + 17);    // tufts
      float grain = noise(u, v, 128, seed + 31);    // single blades and soil crumbs
      float light = 0.82f + 0.22f * blade + 0.12f * (grain - 0.5f);
      // Drier patches turn yellow, lusher ones deeper green.
      float dry = std::clamp((patch - 0.45f) * 2.5f, 0.f, 1.f);
      float r = light * (0.92f + 0.22f * dry), g = light * (1.02f - 0.04f * dry), b = light * (0.9f - 0.12f * dry);
      float earth = 0.78f + 0.3f * fbm(u, v, 16, 3, seed + 53) + 0.1f * (grain - 0.5f);
      size_t i = (size_t(y) * size_t(size) + size_t(x)) * 4;
      t.rgba[i + 0] = byte(r * 0.5f);
      t.rgba[i + 1] = byte(g * 0.5f);
      t.rgba[i + 2] = byte(b * 0.5f);
      t.rgba[i + 3] = byte(earth * 0.5f);
    }
  return t;
}
