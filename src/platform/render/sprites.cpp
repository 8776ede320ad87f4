// Procedural sprites: shapes described as signed distances (in texels), filled with one texel
// of anti-aliasing and composited over each other. Icons are white so that an Image's colour
// tints them; coins, stars, locks and the sky carry their own colours.
#include "platform/render/sprites.h"

#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>

#include "platform/file_replace.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/paths.h"
#include "platform/render/textures.h"

namespace {
constexpr int kCell = 128;
constexpr int kCols = 8;
constexpr float kPi = 3.14159265f;

using Sdf = std::function<float(Vec2)>;

float sdCircle(Vec2 p, Vec2 c, float r) { return glm::length(p - c) - r; }
float sdBox(Vec2 p, Vec2 c, Vec2 half, float r) {
  Vec2 q = glm::abs(p - c) - half + Vec2(r);
  return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.f) - r;
}
float sdSegment(Vec2 p, Vec2 a, Vec2 b, float r) {
  Vec2 pa = p - a, ba = b - a;
  float h = clamp01(glm::dot(pa, ba) / std::max(1e-6f, glm::dot(ba, ba)));
  return glm::length(pa - ba * h) - r;
}
float sdPolygon(Vec2 p, const std::vector<Vec2>& v) {
  float d = glm::dot(p - v[0], p - v[0]);
  float s = 1;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    Vec2 e = v[j] - v[i], w = p - v[i];
    Vec2 b = w - e * clamp01(glm::dot(w, e) / glm::dot(e, e));
    d = std::min(d, glm::dot(b, b));
    bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}
float sdRing(Vec2 p, Vec2 c, float r, float half) { return std::fabs(glm::length(p - c) - r) - half; }
std::vector<Vec2> starPoints(Vec2 c, float outer, float inner, float rot = 0) {
  std::vector<Vec2> v;
  for (int i = 0; i < 10; ++i) {
    float a = kPi / 2 + rot + float(i) * kPi / 5;
    float r = i % 2 ? inner : outer;
    v.push_back(c + Vec2(std::cos(a), std::sin(a)) * r);
  }
  return v;
}

struct Rgba {
  float r, g, b, a;
};

class Painter {
 public:
  // `scale` texels per shape unit: shapes are drawn in a 128-unit cell, so a painter of another
  // size (the desktop icons) draws the same picture sharply at its own resolution.
  Painter(std::vector<uint8_t>& px, int stride, int x0, int y0, int w, int h, float scale = 1, bool everyTexel = false)
      : px_(px), stride_(stride), x0_(x0), y0_(y0), w_(w), h_(h), scale_(scale), everyTexel_(everyTexel) {}
  // The same cell, with shapes drawn `k` times their size about the cell's middle.
  Painter zoomed(float k) const {
    Painter z = *this;
    z.zoom_ = zoom_ * k;
    return z;
  }
  // Fills the shape with a colour; `shade` varies the colour across the cell (0..1 from bottom).
  void fill(const Sdf& sdf, Rgba c, const std::function<float(Vec2)>& shade = nullptr) {
    // Texels farther outside the shape than a texel's cover reaches are left alone: whole blocks
    // of them are passed over on the distance at their middle.
    forBlocks([&](Vec2 centre, float radius) { return sdf(centre) * zoom_ * scale_ - kSteepest * radius >= 0.5f; },
              [&](int x, int y) {
                Vec2 p = shapePoint(x, y);
                float cov = clamp01(0.5f - sdf(p) * zoom_ * scale_);
                if (cov <= 0) return;
                float k = shade ? shade(p) : 1.f;
                blend(x, y, {c.r * k, c.g * k, c.b * k, c.a * cov});
              });
  }
  // A soft shadow under a shape.
  void shadow(const Sdf& sdf, Vec2 offset, float softness, float alpha) {
    forBlocks([&](Vec2 centre, float radius) { return sdf(centre - offset) * zoom_ - kSteepest * radius / scale_ >= softness * 0.5f; },
              [&](int x, int y) {
                Vec2 p = shapePoint(x, y) - offset;
                float d = sdf(p) * zoom_;
                float cov = clamp01(0.5f - d / softness);
                if (cov > 0) blend(x, y, {0, 0, 0, alpha * cov});
              });
  }
  void blend(int x, int y, Rgba c) {
    uint8_t* d = &px_[(size_t(y0_ + y) * size_t(stride_) + size_t(x0_ + x)) * 4];
    float da = d[3] / 255.f;
    float oa = c.a + da * (1 - c.a);
    auto mix = [&](int i, float s) {
      float dv = d[i] / 255.f;
      float v = oa > 0 ? (s * c.a + dv * da * (1 - c.a)) / oa : 0;
      d[i] = uint8_t(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
    };
    mix(0, c.r);
    mix(1, c.g);
    mix(2, c.b);
    d[3] = uint8_t(std::clamp(oa, 0.f, 1.f) * 255.f + 0.5f);
  }
  int w() const { return w_; }
  int h() const { return h_; }

 private:
  // How much faster than the distance itself a shape's distance may change across the cell (a
  // gear's teeth change it near three times as fast); a block is passed over only when even that
  // leaves all of it outside.
  static constexpr float kSteepest = 4;
  static constexpr int kBlock = 8;

  Vec2 shapePoint(int x, int y) const { return shapeAt(float(x) + 0.5f, float(y) + 0.5f); }
  // The shape point at texel position (tx, ty) of the cell (texel centres at half steps).
  Vec2 shapeAt(float tx, float ty) const {
    Vec2 p = Vec2(tx, ty) / scale_;
    return zoom_ == 1 ? p : Vec2(64, 64) + (p - Vec2(64, 64)) / zoom_;
  }
  // Calls `texel` for every texel of the cell, block by block, except in blocks that `outside`
  // (given the block's middle in shape units and its radius in texels) says lie wholly outside.
  template <class Outside, class Texel>
  void forBlocks(const Outside& outside, const Texel& texel) {
    for (int by = 0; by < h_; by += kBlock)
      for (int bx = 0; bx < w_; bx += kBlock) {
        int nx = std::min(kBlock, w_ - bx), ny = std::min(kBlock, h_ - by);
        float radius = std::hypot(float(nx - 1), float(ny - 1)) * 0.5f;
        if (!everyTexel_ && outside(shapeAt(float(bx) + float(nx) * 0.5f, float(by) + float(ny) * 0.5f), radius)) continue;
        for (int y = by; y < by + ny; ++y)
          for (int x = bx; x < bx + nx; ++x) texel(x, y);
      }
  }
  std::vector<uint8_t>& px_;
  int stride_, x0_, y0_, w_, h_;
  float scale_;
  bool everyTexel_;  // every texel looked at, no block passed over (the reference for tests)
  float zoom_ = 1;
};

const Rgba kWhite{1, 1, 1, 1};
const Vec2 kC(64, 64);

// An icon: a white shape with a faint drop shadow so it reads on light and dark buttons.
void icon(Painter& p, const Sdf& s) {
  p.shadow(s, Vec2(0, -3), 3.f, 0.28f);
  p.fill(s, kWhite);
}

float sdGear(Vec2 q) {
  Vec2 d = q - kC;
  float r = glm::length(d);
  float a = std::atan2(d.y, d.x);
  float teeth = 0.5f + 0.5f * std::cos(a * 8);
  float outer = 34 + 9 * std::clamp((teeth - 0.35f) * 3.f, 0.f, 1.f);
  return std::max(r - outer, -(r - 15));
}

float sdSpeaker(Vec2 q) {
  float body = sdBox(q, Vec2(36, 64), Vec2(10, 13), 3);
  float cone = sdPolygon(q, {{40, 51}, {62, 32}, {62, 96}, {40, 77}});
  return std::min(body, cone);
}

// An arc of a ring between two angles (radians, counter-clockwise from +x).
float sdArc(Vec2 q, Vec2 c, float r, float half, float a0, float a1) {
  Vec2 d = q - c;
  float a = std::atan2(d.y, d.x);
  float mid = (a0 + a1) / 2, span = (a1 - a0) / 2;
  float rel = std::remainder(a - mid, 2 * kPi);
  if (std::fabs(rel) <= span) return std::fabs(glm::length(d) - r) - half;
  Vec2 e0 = c + Vec2(std::cos(a0), std::sin(a0)) * r, e1 = c + Vec2(std::cos(a1), std::sin(a1)) * r;
  return std::min(glm::length(q - e0), glm::length(q - e1)) - half;
}

float sdArrow(Vec2 q, float dir) {  // a thick arrow along x, dir +1 right, -1 left
  Vec2 m(kC.x + (q.x - kC.x) * dir, q.y);
  float shaft = sdBox(m, Vec2(52, 64), Vec2(26, 9), 4);
  float head = sdPolygon(m, {{70, 96}, {104, 64}, {70, 32}});
  return std::min(shaft, head) - 1;
}

// Weather symbols: sun, clouds, rain, snow, fog, lightning and sand, in their own colours.
void paintWeather(int code, Painter& p) {
  const Rgba sunC{1, 0.78f, 0.16f, 1}, cloudC{0.93f, 0.95f, 0.98f, 1}, darkC{0.62f, 0.67f, 0.74f, 1};
  const Rgba rainC{0.25f, 0.55f, 0.95f, 1}, snowC{0.86f, 0.94f, 1, 1}, fogC{0.78f, 0.8f, 0.84f, 1};
  auto sun = [&](Vec2 c, float r) {
    auto rays = [c, r](Vec2 q) {
      float d = 1e9f;
      for (int i = 0; i < 8; ++i) {
        float a = float(i) * kPi / 4;
        Vec2 dir(std::cos(a), std::sin(a));
        d = std::min(d, sdSegment(q, c + dir * (r + 7), c + dir * (r + 17), 4));
      }
      return d;
    };
    p.fill(rays, sunC);
    p.shadow([c, r](Vec2 q) { return sdCircle(q, c, r); }, Vec2(0, -2), 3.f, 0.25f);
    p.fill([c, r](Vec2 q) { return sdCircle(q, c, r); }, sunC, [](Vec2 q) { return 0.9f + 0.15f * q.y / 128; });
  };
  auto cloud = [&](Vec2 c, float k, Rgba col) {
    auto s = [c, k](Vec2 q) {
      Vec2 l = (q - c) / k;
      float d = std::min({sdCircle(l, {-20, 0}, 18), sdCircle(l, {4, 12}, 25), sdCircle(l, {26, -2}, 16),
                          sdBox(l, {2, -8}, {36, 10}, 9)});
      return d * k;
    };
    p.shadow(s, Vec2(0, -3), 4.f, 0.3f);
    p.fill(s, col, [](Vec2 q) { return 0.88f + 0.14f * q.y / 128; });
  };
  auto drops = [&](float y, int n, Rgba col, float len) {
    for (int i = 0; i < n; ++i) {
      float x = 64 + (float(i) - float(n - 1) / 2) * 22;
      p.fill([=](Vec2 q) { return sdSegment(q, {x + 5, y}, {x - 3, y - len}, 4); }, col);
    }
  };
  auto flake = [&](Vec2 c, float r) {
    p.fill([=](Vec2 q) {
      float d = 1e9f;
      for (int i = 0; i < 3; ++i) {
        float a = float(i) * kPi / 3 + kPi / 6;
        Vec2 dir(std::cos(a), std::sin(a));
        d = std::min(d, sdSegment(q, c - dir * r, c + dir * r, 2.5f));
      }
      return d;
    }, snowC);
  };
  auto flakes = [&](float y, int n) {
    for (int i = 0; i < n; ++i) flake({64 + (float(i) - float(n - 1) / 2) * 26, y - float(i % 2) * 10}, 8);
  };
  auto fogLines = [&](int n, float top) {
    for (int i = 0; i < n; ++i) {
      float y = top - float(i) * 16, off = float(i % 2) * 10;
      p.fill([=](Vec2 q) { return sdSegment(q, {24 + off, y}, {104 - off, y}, 4.5f); }, fogC);
    }
  };
  auto bolt = [&]() {
    auto s = [](Vec2 q) { return sdPolygon(q, {{66, 62}, {48, 32}, {62, 32}, {54, 6}, {82, 40}, {68, 40}, {78, 62}}); };
    p.shadow(s, Vec2(0, -2), 3.f, 0.3f);
    p.fill(s, sunC);
  };
  const Vec2 upper(64, 76);
  switch (code) {
    case 1: sun(kC, 28); break;
    case 2: sun({44, 84}, 22); cloud({70, 52}, 0.75f, cloudC); break;
    case 3: sun({46, 86}, 24); cloud({66, 56}, 1.f, cloudC); break;
    case 4: cloud({54, 82}, 0.7f, darkC); cloud({68, 58}, 1.f, cloudC); break;
    case 5: cloud(upper, 1.f, darkC); drops(42, 3, rainC, 22); break;
    case 6: cloud(upper, 1.f, darkC); drops(42, 2, rainC, 20); flake({64, 26}, 9); break;
    case 7: cloud(upper, 1.f, cloudC); flakes(36, 3); break;
    case 8: sun({40, 94}, 18); cloud(upper, 1.f, cloudC); drops(42, 3, rainC, 22); break;
    case 9: sun({40, 94}, 18); cloud(upper, 1.f, cloudC); flakes(36, 3); break;
    case 10: sun({40, 94}, 18); cloud(upper, 1.f, darkC); drops(42, 2, rainC, 18); flake({64, 22}, 8); break;
    case 11: sun({64, 84}, 22); fogLines(3, 56); break;
    case 12: fogLines(5, 96); break;
    case 13:
      cloud(upper, 1.f, darkC);
      drops(42, 3, rainC, 14);
      p.fill([](Vec2 q) { return sdBox(q, {64, 14}, {40, 4}, 3); }, snowC);
      break;
    case 14: cloud(upper, 1.f, darkC); bolt(); break;
    case 15: cloud(upper, 1.f, cloudC); drops(40, 4, rainC, 8); break;
    case 16: {
      const Rgba sand{0.85f, 0.62f, 0.3f, 1};
      for (int i = 0; i < 4; ++i) {
        float y = 96 - float(i) * 22;
        p.fill([y](Vec2 q) { return std::fabs(q.y - y - 6 * std::sin(q.x / 10)) - 4 + std::max(0.f, std::fabs(q.x - 64) - 44); }, sand);
      }
      break;
    }
    default:  // no symbol: a grey ring with a bar through it
      p.fill([](Vec2 q) { return std::min(sdRing(q, kC, 40, 6), sdSegment(q, {40, 88}, {88, 40}, 6)); }, fogC);
  }
}

void paint(const std::string& name, Painter& p) {
  auto sh = [](float lo, float hi, float h) { return [=](Vec2 q) { return lo + (hi - lo) * (q.y / h); }; };
  if (name == "button") {
    float h = float(p.h());
    auto s = [&](Vec2 q) { return sdBox(q, Vec2(48, 48), Vec2(44, 44), 26); };
    p.shadow(s, Vec2(0, -3), 4.f, 0.35f);
    p.fill([&](Vec2 q) { return sdBox(q, Vec2(48, 48), Vec2(44, 44), 26); }, {0.62f, 0.62f, 0.62f, 1});
    p.fill([&](Vec2 q) { return sdBox(q, Vec2(48, 51), Vec2(44, 41), 25); }, kWhite, sh(0.8f, 1.0f, h));
    p.fill([&](Vec2 q) { return std::max(sdBox(q, Vec2(48, 51), Vec2(40, 37), 22), 62 - q.y); }, {1, 1, 1, 0.18f});
  } else if (name == "panel") {
    auto s = [&](Vec2 q) { return sdBox(q, Vec2(48, 48), Vec2(42, 42), 22); };
    p.shadow(s, Vec2(0, -3), 5.f, 0.3f);
    p.fill(s, {0.86f, 0.86f, 0.86f, 1});
    p.fill([&](Vec2 q) { return sdBox(q, Vec2(48, 48), Vec2(40, 40), 20); }, kWhite, sh(0.95f, 1.0f, 96));
  } else if (name == "rounded") {
    p.fill([&](Vec2 q) { return sdBox(q, Vec2(48, 48), Vec2(47.5f, 47.5f), 20); }, kWhite);
  } else if (name == "solid") {
    p.fill([](Vec2) { return -10.f; }, kWhite);
  } else if (name == "circle") {
    p.fill([](Vec2 q) { return sdCircle(q, kC, 62); }, kWhite);
  } else if (name == "soft") {  // a puff of smoke or a glow: full in the middle, fading to its rim
    float r = float(p.w()) * 0.5f;
    for (int y = 0; y < p.h(); ++y)
      for (int x = 0; x < p.w(); ++x) {
        float d = std::hypot(float(x) + 0.5f - r, float(y) + 0.5f - r) / r;
        float a = std::clamp(1 - d, 0.f, 1.f);
        p.blend(x, y, {1, 1, 1, a * a * (3 - 2 * a)});
      }
  } else if (name == "sky_gradient") {
    for (int y = 0; y < p.h(); ++y)
      for (int x = 0; x < p.w(); ++x) {
        float t = float(y) / float(p.h() - 1);
        Vec3 low(0.99f, 0.84f, 0.62f), mid(0.47f, 0.7f, 0.9f), top(0.12f, 0.3f, 0.6f);
        Vec3 c = t < 0.35f ? glm::mix(low, mid, t / 0.35f) : glm::mix(mid, top, (t - 0.35f) / 0.65f);
        p.blend(x, y, {c.r, c.g, c.b, 1});
      }
  } else if (name == "star" || name == "star_empty" || name == "icon_rate") {
    auto pts = starPoints(kC + Vec2(0, -3), 58, 25);
    auto s = [pts](Vec2 q) { return sdPolygon(q, pts) - 3; };
    if (name == "icon_rate") {
      icon(p, s);
    } else if (name == "star") {
      p.shadow(s, Vec2(0, -3), 3.f, 0.3f);
      p.fill(s, {0.85f, 0.5f, 0.05f, 1});
      auto inner = starPoints(kC + Vec2(0, -3), 50, 21);
      p.fill([inner](Vec2 q) { return sdPolygon(q, inner) - 2; }, {1, 0.8f, 0.15f, 1}, sh(0.9f, 1.1f, 128));
      p.fill([inner](Vec2 q) { return std::max(sdPolygon(q, inner), 70 - q.y); }, {1, 1, 1, 0.25f});
    } else {
      p.fill(s, {0.35f, 0.37f, 0.42f, 0.9f});
      auto inner = starPoints(kC + Vec2(0, -3), 46, 19);
      p.fill([inner](Vec2 q) { return sdPolygon(q, inner); }, {0.62f, 0.65f, 0.7f, 0.85f});
    }
  } else if (name == "coin") {
    auto s = [](Vec2 q) { return sdCircle(q, kC, 58); };
    p.shadow(s, Vec2(0, -3), 3.f, 0.3f);
    p.fill(s, {0.8f, 0.52f, 0.06f, 1});
    p.fill([](Vec2 q) { return sdCircle(q, kC, 52); }, {1, 0.8f, 0.2f, 1}, sh(0.85f, 1.1f, 128));
    p.fill([](Vec2 q) { return sdRing(q, kC, 40, 3); }, {0.82f, 0.56f, 0.08f, 1});
    p.fill([](Vec2 q) { return sdBox(q, kC, Vec2(8, 22), 3); }, {0.86f, 0.6f, 0.1f, 1});
    p.fill([](Vec2 q) { return std::max(sdCircle(q, kC, 50), 84 - q.y); }, {1, 1, 1, 0.3f});
  } else if (name == "lock") {
    auto shackle = [](Vec2 q) { return std::min(sdArc(q, Vec2(64, 74), 24, 7, 0, kPi), std::min(sdSegment(q, {40, 74}, {40, 62}, 7), sdSegment(q, {88, 74}, {88, 62}, 7))); };
    auto body = [](Vec2 q) { return sdBox(q, Vec2(64, 42), Vec2(40, 32), 9); };
    p.shadow([&](Vec2 q) { return std::min(shackle(q), body(q)); }, Vec2(0, -3), 3.f, 0.3f);
    p.fill(shackle, {0.72f, 0.74f, 0.78f, 1}, sh(0.8f, 1.1f, 128));
    p.fill(body, {0.98f, 0.72f, 0.14f, 1}, sh(0.85f, 1.08f, 128));
    p.fill([](Vec2 q) { return std::min(sdCircle(q, {64, 48}, 8), sdBox(q, {64, 34}, {3.5f, 10}, 2)); }, {0.45f, 0.3f, 0.05f, 1});
  } else if (name == "arrow_left" || name == "arrow_right") {
    float dir = name == "arrow_right" ? 1.f : -1.f;
    icon(p, [dir](Vec2 q) {
      Vec2 m(kC.x + (q.x - kC.x) * dir, q.y);
      return std::min(sdSegment(m, {44, 104}, {84, 64}, 11), sdSegment(m, {84, 64}, {44, 24}, 11));
    });
  } else if (name == "icon_play") {
    icon(p, [](Vec2 q) { return sdPolygon(q, {{44, 104}, {100, 64}, {44, 24}}) - 5; });
  } else if (name == "icon_pause") {
    icon(p, [](Vec2 q) { return std::min(sdBox(q, {46, 64}, {12, 38}, 5), sdBox(q, {82, 64}, {12, 38}, 5)); });
  } else if (name == "icon_home") {
    icon(p, [](Vec2 q) {
      float roof = sdPolygon(q, {{64, 108}, {110, 66}, {18, 66}}) - 3;
      float house = sdBox(q, {64, 46}, {32, 28}, 3);
      float door = sdBox(q, {64, 34}, {10, 17}, 3);
      return std::max(std::min(roof, house), -door);
    });
  } else if (name == "icon_restart") {
    icon(p, [](Vec2 q) {
      float arc = sdArc(q, kC, 36, 8, 0.55f, 2 * kPi - 0.2f);
      Vec2 tip = kC + Vec2(std::cos(0.55f), std::sin(0.55f)) * 36.f;
      float head = sdPolygon(q, {tip + Vec2(-22, 6), tip + Vec2(18, 14), tip + Vec2(8, -24)});
      return std::min(arc, head);
    });
  } else if (name == "icon_sound_on") {
    icon(p, [](Vec2 q) {
      return std::min({sdSpeaker(q), sdArc(q, {60, 64}, 20, 5, -0.8f, 0.8f), sdArc(q, {60, 64}, 38, 5, -0.8f, 0.8f)});
    });
  } else if (name == "icon_sound_off") {
    icon(p, [](Vec2 q) {
      return std::min({sdSpeaker(q), sdSegment(q, {76, 48}, {106, 80}, 6), sdSegment(q, {76, 80}, {106, 48}, 6)});
    });
  } else if (name == "icon_settings") {
    icon(p, sdGear);
  } else if (name == "icon_camera") {
    icon(p, [](Vec2 q) {
      float body = std::min(sdBox(q, {64, 56}, {48, 32}, 8), sdBox(q, {64, 90}, {18, 8}, 4));
      return std::max(body, -std::min(sdRing(q, {64, 56}, 18, 5), sdCircle(q, {64, 56}, 7) + 100));
    });
  } else if (name == "icon_video") {
    icon(p, [](Vec2 q) {
      return std::min(sdBox(q, {52, 64}, {36, 28}, 8), sdPolygon(q, {{84, 64}, {114, 90}, {114, 38}}) - 2);
    });
  } else if (name == "icon_horn") {
    icon(p, [](Vec2 q) {
      float bell = sdPolygon(q, {{30, 58}, {86, 36}, {86, 92}, {30, 70}}) - 2;
      float mouth = sdBox(q, {22, 64}, {10, 8}, 3);
      float waves = std::min(sdArc(q, {84, 64}, 16, 4, -0.9f, 0.9f), sdArc(q, {84, 64}, 30, 4, -0.9f, 0.9f));
      return std::min({bell, mouth, waves});
    });
  } else if (name == "icon_brake") {
    icon(p, [](Vec2 q) {
      float ring = sdRing(q, kC, 32, 6);
      float mark = std::min(sdSegment(q, {64, 78}, {64, 58}, 6), sdCircle(q, {64, 45}, 6));
      float sides = std::min(sdArc(q, kC, 48, 5, kPi - 0.75f, kPi + 0.75f), sdArc(q, kC, 48, 5, -0.75f, 0.75f));
      return std::min({ring, mark, sides});
    });
  } else if (name == "gear_forward" || name == "gear_reverse") {
    float dir = name == "gear_forward" ? 1.f : -1.f;
    icon(p, [dir](Vec2 q) {
      Vec2 m(q.x, kC.y + (q.y - kC.y) * dir);
      float shaft = sdBox(m, {64, 50}, {11, 30}, 4);
      float head = sdPolygon(m, {{28, 72}, {64, 108}, {100, 72}}) - 2;
      float bar = sdBox(m, {64, 20}, {30, 6}, 3);
      return std::min({shaft, head, bar});
    });
  } else if (name == "app_icon") {
    auto badge = [](Vec2 q) { return sdBox(q, kC, Vec2(60, 60), 22); };
    p.fill(badge, {0.1f, 0.3f, 0.55f, 1}, [](Vec2 q) { return 0.7f + 0.5f * q.y / 128; });
    p.fill([](Vec2 q) { return std::max(sdBox(q, kC, Vec2(60, 60), 22), q.y - 34); }, {0.2f, 0.55f, 0.25f, 1});
    p.fill([](Vec2 q) { return std::min(sdBox(q, {64, 18}, {50, 3}, 1.5f), sdBox(q, {64, 26}, {56, 2.5f}, 1)); }, {0.55f, 0.57f, 0.6f, 1});
    auto body = [](Vec2 q) { return sdBox(q, {64, 66}, {34, 38}, 12); };
    p.shadow(body, Vec2(0, -3), 4.f, 0.35f);
    p.fill(body, {0.95f, 0.68f, 0.12f, 1}, [](Vec2 q) { return 0.85f + 0.25f * q.y / 128; });
    p.fill([](Vec2 q) { return sdBox(q, {64, 84}, {24, 13}, 5); }, {0.12f, 0.2f, 0.3f, 1});
    p.fill([](Vec2 q) { return sdBox(q, {64, 50}, {30, 4}, 2); }, {0.3f, 0.25f, 0.2f, 1});
    p.fill([](Vec2 q) { return std::min(sdCircle(q, {44, 38}, 6), sdCircle(q, {84, 38}, 6)); }, {1, 0.98f, 0.8f, 1});
  } else if (name == "bar") {  // a gold bar, the daily reward's second currency
    auto s = [](Vec2 q) { return sdPolygon(q, {{14, 36}, {114, 36}, {94, 92}, {34, 92}}) - 3; };
    p.shadow(s, Vec2(0, -3), 3.f, 0.3f);
    p.fill(s, {0.72f, 0.46f, 0.05f, 1});
    p.fill([](Vec2 q) { return sdPolygon(q, {{24, 44}, {104, 44}, {88, 86}, {40, 86}}); }, {1, 0.8f, 0.22f, 1},
           sh(0.85f, 1.1f, 128));
    p.fill([](Vec2 q) { return sdPolygon(q, {{40, 74}, {88, 74}, {84, 84}, {44, 84}}); }, {1, 1, 1, 0.35f});
  } else if (name == "stamp") {  // a day already claimed: a round stamp with a tick
    Rgba red{0.78f, 0.12f, 0.1f, 0.92f};
    p.fill([](Vec2 q) { return sdRing(q, kC, 52, 6); }, red);
    p.fill([](Vec2 q) { return sdRing(q, kC, 40, 2.5f); }, red);
    p.fill([](Vec2 q) { return std::min(sdSegment(q, {40, 66}, {58, 46}, 8), sdSegment(q, {58, 46}, {92, 86}, 8)); },
           red);
  } else if (name == "icon_calendar") {
    icon(p, [](Vec2 q) {
      float page = sdBox(q, {64, 58}, {40, 36}, 8);
      float holes = 1e9f;
      for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) holes = std::min(holes, sdBox(q, {40 + c * 24.f, 64 - r * 22.f}, {7, 6}, 2));
      float rings = std::min(sdSegment(q, {46, 94}, {46, 104}, 5), sdSegment(q, {82, 94}, {82, 104}, 5));
      return std::min(std::max(page, -holes), rings);
    });
  } else if (name == "icon_back") {
    icon(p, [](Vec2 q) { return sdArrow(q, -1); });
  } else if (name == "icon_share") {
    icon(p, [](Vec2 q) {
      Vec2 a(90, 96), b(38, 64), c(90, 32);
      return std::min({sdCircle(q, a, 15), sdCircle(q, b, 15), sdCircle(q, c, 15), sdSegment(q, a, b, 5), sdSegment(q, b, c, 5)});
    });
  } else if (name == "icon_train") {  // a locomotive from the side: the garage
    icon(p, [](Vec2 q) {
      float cab = sdBox(q, {38, 70}, {20, 26}, 5);
      float hood = sdBox(q, {76, 58}, {34, 15}, 5);
      float stack = sdBox(q, {88, 80}, {6, 9}, 2);
      float window = sdBox(q, {38, 78}, {11, 10}, 3);
      float wheels = std::min({sdCircle(q, {30, 32}, 11), sdCircle(q, {64, 32}, 11), sdCircle(q, {98, 32}, 11)});
      float rail = sdBox(q, {64, 16}, {56, 3}, 1.5f);
      return std::min({std::max(std::min({cab, hood, stack}), -window), wheels, rail});
    });
  } else if (name == "icon_signal") {  // a rail signal: the traffic mode
    icon(p, [](Vec2 q) {
      float head = sdBox(q, {64, 80}, {22, 38}, 12);
      float lamps = std::min(sdCircle(q, {64, 98}, 10), sdCircle(q, {64, 66}, 10));
      float post = sdBox(q, {64, 28}, {6, 16}, 2);
      float foot = sdBox(q, {64, 12}, {26, 5}, 2);
      return std::min({std::max(head, -lamps), post, foot});
    });
  } else if (name == "icon_truck") {  // a tanker truck from the side
    icon(p, [](Vec2 q) {
      float tank = sdBox(q, {50, 62}, {36, 20}, 18);
      float cab = sdBox(q, {104, 56}, {14, 20}, 5);
      float window = sdBox(q, {108, 64}, {6, 7}, 2);
      float chassis = sdBox(q, {64, 38}, {56, 5}, 2);
      float wheels = std::min({sdCircle(q, {28, 30}, 11), sdCircle(q, {56, 30}, 11), sdCircle(q, {104, 30}, 11)});
      return std::min({tank, std::max(cab, -window), chassis, wheels});
    });
  } else if (name == "icon_weather") {  // a sun behind a cloud
    icon(p, [](Vec2 q) {
      float rays = 1e9f;
      for (int i = 0; i < 6; ++i) {
        float a = 0.35f + float(i) * kPi / 5;
        Vec2 d(std::cos(a), std::sin(a));
        rays = std::min(rays, sdSegment(q, Vec2(50, 78) + d * 30.f, Vec2(50, 78) + d * 40.f, 4));
      }
      float sun = std::min(sdRing(q, {50, 78}, 19, 5), rays);
      float cloud = std::min({sdCircle(q, {58, 46}, 17), sdCircle(q, {80, 56}, 23), sdCircle(q, {100, 44}, 15),
                              sdBox(q, {80, 36}, {34, 10}, 9)});
      // The cloud stands in front: the sun is cut round it.
      return std::min(std::max(sun, -(cloud - 6)), cloud);
    });
  } else if (name == "icon_modes") {  // four tiles: more ways to play
    icon(p, [](Vec2 q) {
      return std::min({sdBox(q, {42, 86}, {18, 18}, 6), sdBox(q, {86, 86}, {18, 18}, 6), sdBox(q, {42, 42}, {18, 18}, 6),
                       sdBox(q, {86, 42}, {18, 18}, 6)});
    });
  } else if (name == "icon_close") {
    icon(p, [](Vec2 q) { return std::min(sdSegment(q, {34, 34}, {94, 94}, 10), sdSegment(q, {34, 94}, {94, 34}, 10)); });
  } else if (name == "icon_straight") {  // straight on at a junction: an arrow up
    icon(p, [](Vec2 q) {
      Vec2 m(q.y, q.x);  // the arrow along x, turned to point up
      return sdArrow(m, 1);
    });
  } else if (name.rfind("hud_", 0) == 0) {
    // A driving control: its white icon on a dark, see-through disc with a light rim, so that it
    // reads over bright sky and dark tunnels alike.
    p.shadow([](Vec2 q) { return sdCircle(q, kC, 58); }, Vec2(0, -3), 4.f, 0.3f);
    p.fill([](Vec2 q) { return sdCircle(q, kC, 58); }, {0.05f, 0.09f, 0.14f, 0.55f});
    p.fill([](Vec2 q) { return sdRing(q, kC, 56, 2.5f); }, {1, 1, 1, 0.45f});
    Painter glyph = p.zoomed(0.66f);
    paint(name.substr(4), glyph);
  } else if (name.rfind("weather_", 0) == 0) {
    paintWeather(std::atoi(name.c_str() + 8), p);
  }
}

struct Entry {
  const char* name;
  int w, h;
  float border;
};
const Entry kSprites[] = {
    {"button", 96, 96, 36},      {"panel", 96, 96, 34},         {"rounded", 96, 96, 26},
    {"sky_gradient", 16, 128, 0}, {"circle", 128, 128, 0},       {"lock", 128, 128, 0},
    {"star", 128, 128, 0},       {"star_empty", 128, 128, 0},   {"coin", 128, 128, 0},
    {"arrow_left", 128, 128, 0}, {"arrow_right", 128, 128, 0},  {"icon_play", 128, 128, 0},
    {"icon_pause", 128, 128, 0}, {"icon_home", 128, 128, 0},    {"icon_restart", 128, 128, 0},
    {"icon_sound_on", 128, 128, 0}, {"icon_sound_off", 128, 128, 0}, {"icon_settings", 128, 128, 0},
    {"icon_camera", 128, 128, 0}, {"icon_horn", 128, 128, 0},   {"icon_brake", 128, 128, 0},
    {"gear_forward", 128, 128, 0}, {"gear_reverse", 128, 128, 0}, {"icon_back", 128, 128, 0},
    {"icon_share", 128, 128, 0}, {"icon_rate", 128, 128, 0},    {"icon_video", 128, 128, 0},
    {"app_icon", 128, 128, 0},   {"solid", 8, 8, 0},           {"bar", 128, 128, 0},
    {"stamp", 128, 128, 0},      {"icon_calendar", 128, 128, 0},
    {"icon_train", 128, 128, 0}, {"icon_signal", 128, 128, 0},  {"icon_truck", 128, 128, 0},
    {"icon_weather", 128, 128, 0}, {"icon_modes", 128, 128, 0}, {"icon_close", 128, 128, 0},
    {"icon_straight", 128, 128, 0},
    // The driving controls: the same icons on discs.
    {"hud_arrow_left", 128, 128, 0}, {"hud_arrow_right", 128, 128, 0}, {"hud_icon_straight", 128, 128, 0},
    {"hud_icon_brake", 128, 128, 0}, {"hud_icon_horn", 128, 128, 0}, {"hud_icon_camera", 128, 128, 0},
    {"hud_icon_pause", 128, 128, 0}, {"hud_gear_forward", 128, 128, 0}, {"hud_gear_reverse", 128, 128, 0}, {"soft", 64, 64, 0},
    // clang-format off
    {"weather_0", 128, 128, 0}, {"weather_1", 128, 128, 0}, {"weather_2", 128, 128, 0}, {"weather_3", 128, 128, 0}, {"weather_4", 128, 128, 0}, {"weather_5", 128, 128, 0}, {"weather_6", 128, 128, 0}, {"weather_7", 128, 128, 0}, {"weather_8", 128, 128, 0}, {"weather_9", 128, 128, 0}, {"weather_10", 128, 128, 0}, {"weather_11", 128, 128, 0}, {"weather_12", 128, 128, 0}, {"weather_13", 128, 128, 0}, {"weather_14", 128, 128, 0}, {"weather_15", 128, 128, 0}, {"weather_16", 128, 128, 0},
    // clang-format on
};

std::string& cacheFolder() {
  static std::string dir;
  return dir;
}

// The cache belongs to one build of the game: its name carries the program's size and time.
std::string cacheFile() {
  if (cacheFolder().empty()) return "";
  char exe[4096];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  struct stat st {};
  if (n <= 0) return "";
  exe[n] = 0;
  if (stat(exe, &st) != 0) return "";
  char name[128];
  std::snprintf(name, sizeof name, "/sprites-%lld-%lld.rgba", static_cast<long long>(st.st_size),
                static_cast<long long>(st.st_mtime));
  return cacheFolder() + name;
}

// The cache file: the magic with the layout's version, width and height, a hash of what follows,
// then the pixels (RGBA) and the texture's levels (blue first, as they are uploaded). A file that
// is cut off, of another layout or size, or whose content does not match its hash is painted
// again and replaced.
constexpr char kMagic[8] = {'R', 'H', 'A', 'T', 'L', 'A', 'S', '3'};

// FNV-1a over 64-bit words in four interleaved lanes (a damaged cache, not an attacker, is what
// it must catch), folded together with the length.
uint64_t contentHash(const std::vector<const std::vector<uint8_t>*>& parts) {
  constexpr uint64_t kPrime = 0x100000001b3ull;
  uint64_t lane[4] = {0xcbf29ce484222325ull, 0x84222325cbf29ce4ull, 0x9e3779b97f4a7c15ull, 0x7f4a7c159e3779b9ull};
  uint64_t length = 0;
  for (const std::vector<uint8_t>* part : parts) {
    const uint8_t* p = part->data();
    size_t n = part->size(), i = 0;
    for (; i + 32 <= n; i += 32)
      for (int k = 0; k < 4; ++k) {
        uint64_t w;
        std::memcpy(&w, p + i + size_t(k) * 8, 8);
        lane[k] = (lane[k] ^ w) * kPrime;
      }
    for (; i < n; ++i) lane[0] = (lane[0] ^ p[i]) * kPrime;
    length += n;
  }
  uint64_t h = length;
  for (uint64_t l : lane) h = (h ^ l) * kPrime;
  return h;
}

// Premultiplied and blue first (B, G, R, A: the order the renderer uploads), with their mipmaps.
std::vector<std::vector<uint8_t>> premultipliedLevels(const std::vector<uint8_t>& rgba, int w, int h) {
  std::vector<uint8_t> pm(rgba.size());
  for (size_t i = 0; i + 4 <= pm.size(); i += 4) {
    unsigned a = rgba[i + 3];
    pm[i] = uint8_t((rgba[i + 2] * a + 127) / 255);
    pm[i + 1] = uint8_t((rgba[i + 1] * a + 127) / 255);
    pm[i + 2] = uint8_t((rgba[i] * a + 127) / 255);
    pm[i + 3] = uint8_t(a);
  }
  return mipLevels(std::move(pm), w, h);
}

// The sizes of the levels of a w x h texture, level 0 first.
std::vector<size_t> levelSizes(int w, int h) {
  std::vector<size_t> out;
  for (;;) {
    out.push_back(size_t(w) * size_t(h) * 4);
    if (w == 1 && h == 1) return out;
    w = std::max(1, w / 2);
    h = std::max(1, h / 2);
  }
}

// Processors this process may run on, up to four.
int paintingThreads() {
  cpu_set_t set;
  CPU_ZERO(&set);
  int usable = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
  return std::clamp(usable, 1, 4);
}

std::future<void>& preparing() {
  static std::future<void> f;
  return f;
}

std::future<void>& caching() {
  static std::future<void> f;
  return f;
}

void saveCache(const std::string& file, int w, int h, const std::vector<uint8_t>& rgba,
               const std::vector<std::vector<uint8_t>>& levels) {
  std::error_code ec;
  // Private to the player like every folder the game makes, whatever the umask.
  if (!makePrivateDirs(std::filesystem::path(file).parent_path().string(), ec)) {
    LOG_WARN("the sprite cache cannot be kept ({}): the sprites are painted again at each start", ec.message());
    return;
  }
  int32_t wh[2] = {w, h};
  std::vector<const std::vector<uint8_t>*> parts{&rgba};
  for (auto& l : levels) parts.push_back(&l);
  uint64_t hash = contentHash(parts);
  // The content hash finds a file torn by a power cut, so the cache does not wait for the disk.
  FileReplace out(file, 0600, FileReplace::Sync::CacheOnly);
  out.write(kMagic, 8);
  out.write(wh, sizeof wh);
  out.write(&hash, sizeof hash);
  for (const std::vector<uint8_t>* part : parts) out.write(part->data(), part->size());
  if (std::string err = out.commit(); !err.empty())
    LOG_WARN("the sprite cache cannot be kept ({}): the sprites are painted again at each start", err);
}
}  // namespace

void SpriteAtlas::setCacheFolder(const std::string& dir) { cacheFolder() = dir; }

SpriteAtlas& SpriteAtlas::made() {
  static SpriteAtlas a;
  return a;
}

SpriteAtlas& SpriteAtlas::get() {
  // The worker's end is taken here so that an error in it surfaces on the calling thread.
  if (auto& f = preparing(); f.valid()) f.get();
  return made();
}

void SpriteAtlas::prepareInBackground() {
  auto& f = preparing();
  if (!f.valid()) f = std::async(std::launch::async, [] { made(); });
}

bool SpriteAtlas::loadCache(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  char magic[8];
  int32_t wh[2];
  uint64_t hash = 0;
  if (!in.read(magic, 8) || !std::equal(magic, magic + 8, kMagic) || !in.read(reinterpret_cast<char*>(wh), sizeof wh) ||
      !in.read(reinterpret_cast<char*>(&hash), sizeof hash))
    return false;
  if (wh[0] != width_ || wh[1] != height_) return false;
  auto px = std::make_shared<std::vector<uint8_t>>(size_t(width_) * size_t(height_) * 4);
  if (!in.read(reinterpret_cast<char*>(px->data()), std::streamsize(px->size()))) return false;
  auto levels = std::make_shared<Levels>();
  std::vector<const std::vector<uint8_t>*> parts{px.get()};
  for (size_t n : levelSizes(width_, height_)) {
    levels->emplace_back(n);
    if (!in.read(reinterpret_cast<char*>(levels->back().data()), std::streamsize(n))) return false;
  }
  if (in.peek() != EOF) return false;
  for (auto& l : *levels) parts.push_back(&l);
  if (contentHash(parts) != hash) return false;
  rgba_ = std::move(px);
  levels_ = std::move(levels);
  return true;
}

void SpriteAtlas::saveInBackground(const std::string& file) {
  // The painted pixels and levels are read by the writer while the renderer uploads them.
  caching() = std::async(std::launch::async, [file, w = width_, h = height_, rgba = rgba_, levels = levels_] {
    saveCache(file, w, h, *rgba, *levels);
  });
}

void SpriteAtlas::waitForCache() {
  if (auto& f = caching(); f.valid()) f.get();
}

std::shared_ptr<const SpriteAtlas::Levels> SpriteAtlas::takeTextureLevels() {
  restorePixels();
  if (!levels_) levels_ = std::make_shared<const Levels>(premultipliedLevels(*rgba_, width_, height_));
  return std::move(levels_);
}

const std::vector<uint8_t>& SpriteAtlas::pixels() {
  restorePixels();
  return *rgba_;
}

void SpriteAtlas::releasePixels() {
  // Let go of together with the cache's copy: held on while the next frame is made, they would
  // raise its peak.
  waitForCache();
  rgba_.reset();
  levels_.reset();
}

void SpriteAtlas::restorePixels() {
  if (rgba_) return;
  std::string file = cacheFile();
  if (file.empty() || !loadCache(file)) {
    rgba_ = std::make_shared<std::vector<uint8_t>>(size_t(width_) * size_t(height_) * 4, 0);
    levels_.reset();
    paintAll();
  }
}

// Painting is most of a first start's wait for its first frame (about 130 ms of one core): the
// cells are shared out among a few threads, each taking the next one to paint.
void SpriteAtlas::paintAll() {
  const int n = int(std::size(kSprites));
  std::atomic<int> next{0};
  auto paintSome = [&] {
    for (int i; (i = next++) < n;) {
      const Entry& e = kSprites[i];
      Painter p(*rgba_, width_, (i % kCols) * kCell + 2, (i / kCols) * kCell + 2, std::min(e.w, kCell - 4),
                std::min(e.h, kCell - 4));
      paint(e.name, p);
    }
  };
  std::vector<std::future<void>> helpers;
  for (int t = 1; t < paintingThreads(); ++t) helpers.push_back(std::async(std::launch::async, paintSome));
  paintSome();
  for (auto& h : helpers) h.get();
}

SpriteAtlas::SpriteAtlas() {
  const int n = int(std::size(kSprites));
  width_ = kCols * kCell;
  height_ = ((n + kCols - 1) / kCols) * kCell;
  std::string file = cacheFile();
  fromCache_ = !file.empty() && loadCache(file);
  if (!fromCache_) {
    rgba_ = std::make_shared<std::vector<uint8_t>>(size_t(width_) * size_t(height_) * 4, 0);
    paintAll();
  }
  const std::vector<uint8_t>& px = *rgba_;
  for (int i = 0; i < n; ++i) {
    const Entry& e = kSprites[i];
    // A texel of clear margin round each sprite keeps bilinear filtering from bleeding (the
    // places paintAll paints at).
    SpriteInfo s{e.name, (i % kCols) * kCell + 2, (i / kCols) * kCell + 2, std::min(e.w, kCell - 4),
                 std::min(e.h, kCell - 4), e.border, 0.5f};
    if (std::string(e.name) == "sky_gradient" || std::string(e.name) == "solid") {  // stretched: no soft edge
      s.x += 2;
      s.w -= 4;
      s.y += 1;
      s.h -= 2;
    }
    // Opaque when every texel that filtering reaches (one round the region) is.
    auto opaqueOver = [&](int x0, int y0, int x1, int y1) {
      for (int y = y0 - 1; y <= y1; ++y)
        for (int x = x0 - 1; x <= x1; ++x)
          if (px[(size_t(y) * size_t(width_) + size_t(x)) * 4 + 3] != 255) return false;
      return true;
    };
    s.opaque = opaqueOver(s.x, s.y, s.x + s.w, s.y + s.h);
    s.white = s.opaque;
    for (int y = s.y - 1; s.white && y <= s.y + s.h; ++y)
      for (int x = s.x - 1; s.white && x <= s.x + s.w; ++x)
        for (int k = 0; k < 3; ++k) s.white = s.white && px[(size_t(y) * size_t(width_) + size_t(x)) * 4 + size_t(k)] == 255;
    int b = int(std::ceil(s.border));
    s.opaqueCentre = s.border > 0 && s.w > 2 * b + 2 && s.h > 2 * b + 2 &&
                     opaqueOver(s.x + b, s.y + b, s.x + s.w - b, s.y + s.h - b);
    byName_[e.name] = s;
  }
  if (!fromCache_ && !file.empty()) {
    levels_ = std::make_shared<const Levels>(premultipliedLevels(px, width_, height_));
    saveInBackground(file);
  }
}

const SpriteInfo& SpriteAtlas::find(const std::string& name) {
  auto it = byName_.find(name);
  if (it != byName_.end()) return it->second;
  if (std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
    warned_.push_back(name);
    LOG_WARN("no sprite named '{}'; drawing a plain panel", name);
  }
  return byName_.at("rounded");
}

std::vector<uint8_t> paintSprite(const std::string& name, int size, bool everyTexel) {
  std::vector<uint8_t> px(size_t(size) * size_t(size) * 4, 0);
  Painter p(px, size, 0, 0, size, size, float(size) / float(kCell), everyTexel);
  paint(name, p);
  return px;
}

std::vector<std::string> SpriteAtlas::names() const {
  std::vector<std::string> out;
  for (auto& e : kSprites) out.push_back(e.name);
  return out;
}
