// Value noise summed over octaves, wrapped at the picture's edge so that it tiles.
#include "platform/render/textures.h"

#include <algorithm>
#include <cmath>

#include "platform/math.h"

namespace {
uint32_t hash(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
  // Multiplying carries changes only towards higher bits; the shifts bring them back down, where
  // lattice() takes its 16 bits.
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

// The value at a lattice point, wrapped so that the picture tiles: with 4 cells, point 4 equals
// point 0. The remainder of a negative number is negative in C++, so -1 gives -1 + 4 = 3. Both
// periods must be above 0.
float lattice(int x, int y, int px, int py, uint32_t seed) {
  x = ((x % px) + px) % px;
  y = ((y % py) + py) % py;
  return float(hash(uint32_t(x), uint32_t(y), seed) & 0xffff) / 65535.f;
}
float lattice(int x, int y, int period, uint32_t seed) { return lattice(x, y, period, period, seed); }

// Smooth noise in [0, 1] with `px` cells across and `py` down the picture (streaks when unequal).
float noiseXY(float u, float v, int px, int py, uint32_t seed) {
  float x = u * float(px), y = v * float(py);
  int x0 = int(std::floor(x)), y0 = int(std::floor(y));
  float fx = x - float(x0), fy = y - float(y0);
  // Smoothstep has no slope at 0 and 1, so neighbouring cells join without a visible crease.
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  float a = lattice(x0, y0, px, py, seed), b = lattice(x0 + 1, y0, px, py, seed);
  float c = lattice(x0, y0 + 1, px, py, seed), d = lattice(x0 + 1, y0 + 1, px, py, seed);
  return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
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

// Each octave doubles the cell count, which keeps it whole and the sum tileable, and halves the
// weight. Dividing by the weights' sum (0.875 for three octaves) brings the result back to [0, 1].
// It needs at least one octave, or it would divide 0 by 0.
float fbm(float u, float v, int period, int octaves, uint32_t seed) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += noise(u, v, period << o, seed + uint32_t(o) * 101u) * amp;
    norm += amp;
    amp *= 0.5f;
  }
  return sum / norm;
}

// Clamps, then rounds to nearest: 0.5 becomes 128, the neutral grey of the detail textures.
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
      // These are multipliers around 1, halved when stored so that values up to 2 fit in a byte.
      // From lush to dry, red goes from 0.92 to 1.14 and blue from 0.9 to 0.78, before the light.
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

Material materialByName(const std::string& name) {
  // The order must follow the Material enum, because the index found is cast straight to it. The
  // search starts at 1, so an empty name falls through to None.
  static const char* names[] = {"", "gravel", "wood", "concrete", "steel", "asphalt", "paint", "rock", "brick", "roof", "foliage"};
  for (int i = 1; i < int(Material::Count); ++i)
    if (name == names[i]) return Material(i);
  return Material::None;
}

namespace {
// Cells of a tileable Voronoi pattern: the distance to the nearest and second-nearest point and
// a value of the nearest cell, for stones and clumps.
struct Cell {
  // Distances are in cells, not in texture units; id is in [0, 1].
  float d1, d2, id;
};
// Each cell holds one point at a random place, and the cell of (u, v) and its eight neighbours are
// searched. Positions use the unwrapped cell numbers while lattice() wraps them, so cell -1 has
// the last cell's point but lies just left of cell 0, and distances stay right across the seam.
Cell cells(float u, float v, int period, uint32_t seed) {
  float x = u * float(period), y = v * float(period);
  int cx = int(std::floor(x)), cy = int(std::floor(y));
  // 9 exceeds every distance possible among these nine cells, so the first point always replaces
  // it.
  Cell c{9, 9, 0};
  for (int j = -1; j <= 1; ++j)
    for (int i = -1; i <= 1; ++i) {
      int gx = cx + i, gy = cy + j;
      float px = float(gx) + lattice(gx, gy, period, seed), py = float(gy) + lattice(gx, gy, period, seed + 7);
      float d = std::hypot(px - x, py - y);
      if (d < c.d1) {
        // The old nearest point becomes the second nearest, so it has to be saved before d1 is
        // overwritten.
        c.d2 = c.d1;
        c.d1 = d;
        c.id = lattice(gx, gy, period, seed + 13);
      } else if (d < c.d2) {
        c.d2 = d;
      }
    }
  return c;
}

// One material's detail at (u, v) in [0, 1): rgb around 0.5 (a multiplier of half).
Vec3 materialAt(Material m, float u, float v, uint32_t seed) {
  float grain = noise(u, v, 64, seed + 3);
  switch (m) {
    case Material::Gravel: {
      Cell c = cells(u, v, 24, seed);
      // Both distances are equal on the border between two stones, giving 0 there; a difference of
      // a quarter cell already gives full stone.
      float edge = std::clamp((c.d2 - c.d1) * 4.f, 0.f, 1.f);  // dark gaps between stones
      float stone = 0.75f + 0.45f * c.id + 0.12f * (grain - 0.5f);
      float k = glm::mix(0.35f, stone, edge);
      float warm = 0.04f * (c.id - 0.5f);
      return Vec3(k + warm, k, k - warm) * 0.5f;
    }
    case Material::Wood: {
      // Grain along u: stretched noise, rings and a few knots.
      float streak = 0.6f * noiseXY(u, v, 2, 24, seed) + 0.4f * noiseXY(u, v, 4, 64, seed + 1);
      // 40 half waves across v make 20 whole ones, so the rings meet at the seam; the streaks bend
      // them.
      float ring = 0.5f + 0.5f * std::sin((v * 40.f + streak * 6.f) * 3.14159f);
      float k = 0.8f + 0.25f * streak + 0.1f * ring + 0.08f * (grain - 0.5f);
      return Vec3(k * 1.02f, k, k * 0.96f) * 0.5f;
    }
    case Material::Concrete: {
      float spots = fbm(u, v, 8, 3, seed);
      float k = 0.92f + 0.14f * spots + 0.1f * (grain - 0.5f) + 0.06f * (noise(u, v, 128, seed + 9) - 0.5f);
      return Vec3(k) * 0.5f;
    }
    case Material::Steel: {
      // With a single cell along u both its ends wrap to the same lattice point, so the streaks
      // run unbroken across the picture.
      float brushed = noiseXY(u, v, 1, 128, seed + 5);
      float k = 0.9f + 0.16f * brushed + 0.05f * (grain - 0.5f);
      // Rust starts where the noise passes 0.62 and is full at 0.87; even then it is mixed in by
      // half only.
      float rust = std::clamp((fbm(u, v, 8, 2, seed + 21) - 0.62f) * 4.f, 0.f, 1.f);
      return glm::mix(Vec3(k), Vec3(0.85f, 0.62f, 0.45f), rust * 0.5f) * 0.5f;
    }
    case Material::Asphalt: {
      Cell c = cells(u, v, 64, seed + 4);
      // Only the surroundings of each point, within 0.22 of a cell, show as a stone, brightened by
      // up to 0.18.
      float chip = c.d1 < 0.22f ? 0.18f * c.id : 0.f;
      float k = 0.82f + 0.16f * fbm(u, v, 16, 2, seed) + chip + 0.08f * (grain - 0.5f);
      return Vec3(k) * 0.5f;
    }
    case Material::Paint: {
      // Smooth paint, faintly mottled, with fine scratches and grime towards patches of wear.
      float mottle = fbm(u, v, 4, 3, seed);
      float wear = std::clamp((fbm(u, v, 8, 3, seed + 33) - 0.6f) * 3.f, 0.f, 1.f);
      float scratch = noiseXY(u, v, 4, 128, seed + 41) > 0.9f ? 0.12f : 0.f;
      // Scratches are multiplied by the wear, so unworn paint shows none.
      float k = 0.98f + 0.05f * (mottle - 0.5f) + scratch * wear - 0.14f * wear * grain;
      return Vec3(k) * 0.5f;
    }
    case Material::Rock: {
      Cell c = cells(u, v, 6, seed + 2);
      float crack = std::clamp((c.d2 - c.d1) * 6.f, 0.f, 1.f);
      float k = glm::mix(0.55f, 0.85f + 0.25f * c.id, crack) + 0.2f * (fbm(u, v, 16, 3, seed) - 0.5f);
      return Vec3(k * 1.02f, k, k * 0.95f) * 0.5f;
    }
    case Material::Brick: {
      // Courses of 8 bricks across, 16 high, every other course shifted by half a brick.
      float rows = v * 24.f;
      int row = int(rows);
      // The row count is even, so a shifted last row meets an unshifted first one when the picture
      // repeats.
      float bx = u * 12.f + (row % 2 ? 0.5f : 0.f);
      float fx = bx - std::floor(bx), fy = rows - float(row);
      bool mortar = fx < 0.06f || fy < 0.12f;
      // In a shifted row the brick cut by the right edge has number 12, which wraps to 0: the same
      // shade as its other half at the left edge.
      float id = lattice(int(std::floor(bx)), row, 12, seed);
      float k = mortar ? 1.25f : 0.85f + 0.25f * id + 0.1f * (grain - 0.5f);
      return (mortar ? Vec3(k) : Vec3(k * 1.05f, k * 0.95f, k * 0.9f)) * 0.5f;
    }
    case Material::Roof: {
      float rows = v * 20.f;
      float fy = rows - std::floor(rows);
      float tx = u * 16.f + (int(rows) % 2 ? 0.5f : 0.f);
      float fx = tx - std::floor(tx);
      // Each row brightens along v and drops back sharply at the next, which reads as an
      // overlapping edge; the first twentieth of each tile is a dark gap.
      float shade = 0.7f + 0.45f * fy - (fx < 0.05f ? 0.25f : 0.f);
      return Vec3(shade + 0.1f * (grain - 0.5f)) * 0.5f;
    }
    case Material::Foliage: {
      Cell c = cells(u, v, 16, seed + 6);
      // Brightest at each cell's point and darker away from it, so every cell looks like a rounded
      // clump.
      float k = 0.7f + 0.5f * (1 - c.d1) * (0.7f + 0.3f * c.id) + 0.12f * (grain - 0.5f);
      return Vec3(k * 0.96f, k, k * 0.9f) * 0.5f;
    }
    default:
      return Vec3(0.5f);
  }
}
}  // namespace

std::vector<SurfaceTexture> materialTextures(int size, uint32_t seed) {
  std::vector<SurfaceTexture> out;
  // Starts at 1 as None has no picture: material m ends up at index m - 1.
  for (int layer = 1; layer < int(Material::Count); ++layer) {
    SurfaceTexture t;
    t.size = size;
    t.rgba.resize(size_t(size) * size_t(size) * 4);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        // Samples at texel centres. The seed differs by layer, so materials using noise of the
        // same scale do not share a pattern.
        Vec3 c = materialAt(Material(layer), (float(x) + 0.5f) / float(size), (float(y) + 0.5f) / float(size),
                            seed + uint32_t(layer) * 977u);
        size_t i = (size_t(y) * size_t(size) + size_t(x)) * 4;
        t.rgba[i + 0] = byte(c.r);
        t.rgba[i + 1] = byte(c.g);
        t.rgba[i + 2] = byte(c.b);
        t.rgba[i + 3] = 255;
      }
    out.push_back(std::move(t));
  }
  return out;
}

SurfaceTexture cloudTexture(int size, uint32_t seed) {
  SurfaceTexture t;
  t.size = size;
  t.rgba.resize(size_t(size) * size_t(size) * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float u = (float(x) + 0.5f) / float(size), v = (float(y) + 0.5f) / float(size);
      float f = fbm(u, v, 4, 5, seed);
      // Noise up to 0.52 is clear sky and about 0.83 full cover. At 0.6 the cover is 0.256, which
      // the smoothstep below softens to 0.163, stored as 42.
      float cover = std::clamp((f - 0.52f) * 3.2f, 0.f, 1.f);
      float shade = 1.f - 0.28f * std::clamp((f - 0.62f) * 3.f, 0.f, 1.f);
      size_t i = (size_t(y) * size_t(size) + size_t(x)) * 4;
      t.rgba[i + 0] = byte(shade);
      t.rgba[i + 1] = byte(shade);
      t.rgba[i + 2] = byte(shade * 1.03f);
      t.rgba[i + 3] = byte(cover * cover * (3 - 2 * cover));
    }
  return t;
}

std::vector<std::vector<uint8_t>> mipLevels(std::vector<uint8_t> rgba, int w, int h) {
  std::vector<std::vector<uint8_t>> levels;
  levels.push_back(std::move(rgba));
  while (w > 1 || h > 1) {
    // Refers into levels, so it must not be used after the push_back below, which may move the
    // elements.
    const std::vector<uint8_t>& pm = levels.back();
    int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
    std::vector<uint8_t> next(size_t(nw) * size_t(nh) * 4);
    for (int y = 0; y < nh; ++y) {
      // A side of odd length folds its last texel into the last one of the half.
      const uint8_t* r0 = &pm[size_t(std::min(2 * y, h - 1)) * size_t(w) * 4];
      const uint8_t* r1 = &pm[size_t(std::min(2 * y + 1, h - 1)) * size_t(w) * 4];
      uint8_t* out = &next[size_t(y) * size_t(nw) * 4];
      for (int x = 0; x < nw; ++x) {
        // The clamp lets a side already down to 1 read its only texel twice: 4 x 1 goes to 2 x 1,
        // then 1 x 1.
        size_t a = size_t(std::min(2 * x, w - 1)) * 4, b = size_t(std::min(2 * x + 1, w - 1)) * 4;
        // Adding 2 before dividing rounds to nearest: 10, 11, 11 and 11 give 45 / 4 = 11. Each
        // channel is averaged by itself, so colour is not weighted by alpha.
        for (size_t k = 0; k < 4; ++k)
          out[size_t(x) * 4 + k] = uint8_t((int(r0[a + k]) + int(r0[b + k]) + int(r1[a + k]) + int(r1[b + k]) + 2) / 4);
      }
    }
    levels.push_back(std::move(next));
    w = nw;
    h = nh;
  }
  return levels;
}
