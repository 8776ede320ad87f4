// Geometry builders. Every shape is centred on its object except the rail strip, which starts
// at the object and runs along +z, and faces wind counter-clockwise seen from outside.
#include "platform/render/geometry.h"

#include "platform/render/textures.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace {
constexpr float kPi = 3.14159265f;

struct Builder {
  MeshData d;
  uint8_t col[4] = {255, 255, 255, 255};
  void setColor(const Color& c) {
    col[0] = uint8_t(clamp01(c.r) * 255);
    col[1] = uint8_t(clamp01(c.g) * 255);
    col[2] = uint8_t(clamp01(c.b) * 255);
    col[3] = 255;
  }
  void setMaterial(Material m) { col[3] = uint8_t(255 - int(m)); }
  uint32_t vert(Vec3 p, Vec3 n) {
    MeshVertex v{p, n, {col[0], col[1], col[2], col[3]}};
    surfaceUv(p, n, v.uv);
    d.vertices.push_back(v);
    return uint32_t(d.vertices.size() - 1);
  }
  void tri(uint32_t a, uint32_t b, uint32_t c) { d.indices.insert(d.indices.end(), {a, b, c}); }
  // A flat quad a-b-c-d, counter-clockwise seen from its normal.
  void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 e) {
    Vec3 n = glm::normalize(glm::cross(b - a, c - a));
    uint32_t i = vert(a, n);
    vert(b, n);
    vert(c, n);
    vert(e, n);
    tri(i, i + 1, i + 2);
    tri(i, i + 2, i + 3);
  }
  // An oriented box: centre, axes (unit) and half extents.
  // `bottom` false leaves out the face along -ay, for boxes that lie on the ground.
  void box(Vec3 c, Vec3 ax, Vec3 ay, Vec3 az, Vec3 h, bool bottom = true) {
    Vec3 x = ax * h.x, y = ay * h.y, z = az * h.z;
    auto P = [&](float sx, float sy, float sz) { return c + x * sx + y * sy + z * sz; };
    quad(P(1, -1, -1), P(1, 1, -1), P(1, 1, 1), P(1, -1, 1));
    quad(P(-1, -1, 1), P(-1, 1, 1), P(-1, 1, -1), P(-1, -1, -1));
    quad(P(-1, 1, -1), P(-1, 1, 1), P(1, 1, 1), P(1, 1, -1));
    if (bottom) quad(P(-1, -1, 1), P(-1, -1, -1), P(1, -1, -1), P(1, -1, 1));
    quad(P(-1, -1, 1), P(1, -1, 1), P(1, 1, 1), P(-1, 1, 1));
    quad(P(1, -1, -1), P(-1, -1, -1), P(-1, 1, -1), P(1, 1, -1));
  }
};

void lathe(Builder& b, const MeshRenderer& m, bool cone) {
  int n = std::clamp(m.segments, 3, 128);
  float rx = m.size.x * 0.5f, rz = m.size.z * 0.5f, h = m.size.y * 0.5f;
  float slope = cone ? (rx / std::max(1e-4f, m.size.y)) : 0;
  for (int i = 0; i < n; ++i) {
    float a0 = 2 * kPi * float(i) / float(n), a1 = 2 * kPi * float(i + 1) / float(n);
    Vec3 d0(std::sin(a0), 0, std::cos(a0)), d1(std::sin(a1), 0, std::cos(a1));
    Vec3 b0(d0.x * rx, -h, d0.z * rz), b1(d1.x * rx, -h, d1.z * rz);
    Vec3 t0 = cone ? Vec3(0, h, 0) : Vec3(b0.x, h, b0.z), t1 = cone ? Vec3(0, h, 0) : Vec3(b1.x, h, b1.z);
    Vec3 n0 = glm::normalize(Vec3(d0.x, slope, d0.z)), n1 = glm::normalize(Vec3(d1.x, slope, d1.z));
    uint32_t a = b.vert(b0, n0), c = b.vert(b1, n1), e = b.vert(t1, n1), f = b.vert(t0, n0);
    b.tri(a, c, e);
    b.tri(a, e, f);
    uint32_t cb = b.vert(Vec3(0, -h, 0), Vec3(0, -1, 0));
    b.tri(cb, b.vert(b1, Vec3(0, -1, 0)), b.vert(b0, Vec3(0, -1, 0)));
    if (!cone) {
      uint32_t ct = b.vert(Vec3(0, h, 0), Vec3(0, 1, 0));
      b.tri(ct, b.vert(t0, Vec3(0, 1, 0)), b.vert(t1, Vec3(0, 1, 0)));
    }
  }
}

// A unit box whose two upper long edges are rounded (a cab, a hood, a roof, a carriage body):
// its cross-section in x-y has quarter-round corners of a fifth of the width and height,
// swept along z, with flat ends.
void roundBox(Builder& b) {
  const int steps = 5;
  const float rx = 0.2f, ry = 0.2f;
  struct P {
    Vec2 p, n;
  };
  std::vector<P> ring;  // counter-clockwise seen from +z, from the bottom right corner
  ring.push_back({{0.5f, -0.5f}, {1, 0}});
  for (int i = 0; i <= steps; ++i) {
    float a = kPi * 0.5f * float(i) / float(steps);
    ring.push_back({{0.5f - rx + rx * std::cos(a), 0.5f - ry + ry * std::sin(a)}, glm::normalize(Vec2(std::cos(a) / rx, std::sin(a) / ry))});
  }
  for (int i = 0; i <= steps; ++i) {
    float a = kPi * 0.5f + kPi * 0.5f * float(i) / float(steps);
    ring.push_back({{-0.5f + rx + rx * std::cos(a), 0.5f - ry + ry * std::sin(a)}, glm::normalize(Vec2(std::cos(a) / rx, std::sin(a) / ry))});
  }
  ring.push_back({{-0.5f, -0.5f}, {-1, 0}});
  // The sides and the rounded top, with smooth normals round the corners.
  for (size_t i = 0; i + 1 < ring.size(); ++i) {
    const P &a = ring[i], &c = ring[i + 1];
    Vec3 na(a.n, 0), nc(c.n, 0);
    if (i == 0) na = nc = Vec3(1, 0, 0);
    if (i + 2 == ring.size()) na = nc = Vec3(-1, 0, 0);
    uint32_t i0 = b.vert(Vec3(a.p, -0.5f), na), i1 = b.vert(Vec3(c.p, -0.5f), nc), i2 = b.vert(Vec3(c.p, 0.5f), nc),
             i3 = b.vert(Vec3(a.p, 0.5f), na);
    b.tri(i0, i1, i2);
    b.tri(i0, i2, i3);
  }
  b.quad(Vec3(-0.5f, -0.5f, 0.5f), Vec3(-0.5f, -0.5f, -0.5f), Vec3(0.5f, -0.5f, -0.5f), Vec3(0.5f, -0.5f, 0.5f));
  // The flat ends: fans from the middle of the section.
  for (float z : {-0.5f, 0.5f}) {
    Vec3 n(0, 0, z > 0 ? 1.f : -1.f);
    uint32_t c = b.vert(Vec3(0, 0, z), n);
    std::vector<uint32_t> rim;
    for (const P& q : ring) rim.push_back(b.vert(Vec3(q.p, z), n));
    for (size_t i = 0; i < rim.size(); ++i) {
      uint32_t u = rim[i], w = rim[(i + 1) % rim.size()];
      if (z > 0) b.tri(c, u, w);
      else b.tri(c, w, u);
    }
  }
}

void sphere(Builder& b, const MeshRenderer& m) {
  int n = std::clamp(m.segments, 4, 96), rings = std::max(3, n / 2);
  Vec3 r = m.size * 0.5f;
  uint32_t base = uint32_t(b.d.vertices.size());
  for (int j = 0; j <= rings; ++j) {
    float v = kPi * float(j) / float(rings);
    for (int i = 0; i <= n; ++i) {
      float u = 2 * kPi * float(i) / float(n);
      Vec3 d(std::sin(v) * std::sin(u), std::cos(v), std::sin(v) * std::cos(u));
      b.vert(d * r, glm::normalize(d / glm::max(r, Vec3(1e-4f))));
    }
  }
  for (int j = 0; j < rings; ++j)
    for (int i = 0; i < n; ++i) {
      uint32_t a = base + uint32_t(j * (n + 1) + i), c = a + uint32_t(n + 1);
      b.tri(a, c, c + 1);
      b.tri(a, c + 1, a + 1);
    }
}

// The ballast bed: a flat top a little below the sleepers' tops and a sloped shoulder each side
// down to `ballast` below the strip, swept along the centre line. Its ends are not closed: beds
// of consecutive strips meet there.
template <class At>
void ballastBed(Builder& b, const MeshRenderer& m, float len, float theta, At at) {
  b.setColor(m.ballastColor);
  b.setMaterial(Material::Gravel);
  float top = 0.1f, half = m.gauge * 0.5f + 0.75f, foot = half + 0.9f + m.ballast;
  int segs = std::fabs(theta) < 1e-4f ? 1 : std::max(4, int(std::fabs(m.bend) / 2.5f));
  for (int i = 0; i < segs; ++i) {
    Vec3 p0, t0, r0, p1, t1, r1;
    at(len * float(i) / float(segs), p0, t0, r0);
    at(len * float(i + 1) / float(segs), p1, t1, r1);
    auto P = [](const Vec3& p, const Vec3& r, float across, float y) { return p + r * across + Vec3(0, y, 0); };
    b.quad(P(p0, r0, -half, top), P(p1, r1, -half, top), P(p1, r1, half, top), P(p0, r0, half, top));
    b.quad(P(p0, r0, half, top), P(p1, r1, half, top), P(p1, r1, foot, -m.ballast), P(p0, r0, foot, -m.ballast));
    b.quad(P(p0, r0, -foot, -m.ballast), P(p1, r1, -foot, -m.ballast), P(p1, r1, -half, top), P(p0, r0, -half, top));
  }
}

void rail(Builder& b, const MeshRenderer& m) {
  float len = std::max(0.01f, m.size.z);
  float theta = glm::radians(m.bend);
  auto at = [&](float s, Vec3& pos, Vec3& tan, Vec3& right) {
    if (std::fabs(theta) < 1e-4f) {
      pos = Vec3(0, 0, s);
      tan = Vec3(0, 0, 1);
    } else {
      float rad = len / theta, phi = theta * s / len;
      pos = Vec3(rad * (1 - std::cos(phi)), 0, rad * std::sin(phi));
      tan = Vec3(std::sin(phi), 0, std::cos(phi));
    }
    right = Vec3(tan.z, 0, -tan.x);
  };
  // What every distance draws: the bed and the two rails, a head over a thinner web, swept along
  // the centre line. The head's running surface is worn bright by the wheels.
  if (m.ballast > 0) ballastBed(b, m, len, theta, at);
  Color bright(std::min(1.f, m.color.r * 0.5f + 0.55f), std::min(1.f, m.color.g * 0.5f + 0.55f),
               std::min(1.f, m.color.b * 0.5f + 0.56f), 1);
  int segs = std::fabs(theta) < 1e-4f ? 1 : std::max(4, int(std::fabs(m.bend) / 2.5f));
  for (float side : {-1.f, 1.f}) {
    for (int i = 0; i < segs; ++i) {
      float s0 = len * float(i) / float(segs), s1 = len * float(i + 1) / float(segs);
      Vec3 p0, t0, r0, p1, t1, r1;
      at(s0, p0, t0, r0);
      at(s1, p1, t1, r1);
      struct Part {
        float half, lo, hi;
      };
      for (Part part : {Part{0.035f, 0.14f, 0.24f}, Part{0.05f, 0.24f, kRailTop}}) {
        Vec3 c0 = p0 + r0 * (side * m.gauge * 0.5f), c1 = p1 + r1 * (side * m.gauge * 0.5f);
        Vec3 lo0 = c0 + Vec3(0, part.lo, 0), lo1 = c1 + Vec3(0, part.lo, 0);
        Vec3 hi0 = c0 + Vec3(0, part.hi, 0), hi1 = c1 + Vec3(0, part.hi, 0);
        Vec3 w0 = r0 * part.half, w1 = r1 * part.half;
        bool head = part.hi >= kRailTop;
        b.setColor(head ? bright : m.color);
        b.setMaterial(Material::Steel);
        b.quad(hi0 - w0, hi1 - w1, hi1 + w1, hi0 + w0);  // top
        b.setColor(m.color);
        b.setMaterial(Material::Steel);
        b.quad(lo0 + w0, hi0 + w0, hi1 + w1, lo1 + w1);  // right face
        b.quad(lo1 - w1, hi1 - w1, hi0 - w0, lo0 - w0);  // left face
      }
    }
  }
  b.d.parts.push_back({0, uint32_t(b.d.indices.size()), Vec3(0), Vec3(0)});
  // Then stretch by stretch the sleepers under both rails, and after them stretch by stretch the
  // strip that stands in for them farther away: a stretch's sleepers and its strip share a box.
  float spacing = std::max(0.2f, m.sleeperSpacing);
  int count = std::max(1, int(len / spacing));
  int stretches = std::max(1, int(std::lround(len / kRailStretch)));
  float reach = sleeperReach(m), halfLength = m.gauge * 0.5f + 0.45f, top = 0.14f;
  std::vector<MeshPart> strips(static_cast<size_t>(stretches));
  b.setColor(m.sleeperColor);
  b.setMaterial(materialByName(m.sleeperMaterial));
  for (int c = 0, k = 0; c < stretches; ++c) {
    MeshPart near;
    near.first = uint32_t(b.d.indices.size());
    near.to = reach;
    // A sleeper belongs to the stretch its middle lies in.
    for (; k < count && (k + 0.5f) * float(stretches) < float(count) * float(c + 1); ++k) {
      Vec3 p, t, r;
      at((float(k) + 0.5f) * len / float(count), p, t, r);
      // A sleeper lies on the ground: its underside is never seen, so it is not drawn.
      b.box(p + Vec3(0, top * 0.5f, 0), r, Vec3(0, 1, 0), t, Vec3(halfLength, top * 0.5f, 0.12f), false);
    }
    near.count = uint32_t(b.d.indices.size()) - near.first;
    b.d.parts.push_back(near);
  }
  // The strip: where the sleepers are a pixel or two apart, what shows between the rails is
  // mostly their faces turned towards the eye, which the sky lights less than a face turned up,
  // with a little gravel between. The strip takes that mix of colours, lies at their tops and
  // follows a curve as the rails do.
  float cover = std::clamp(0.24f / spacing + 0.55f, 0.f, 1.f), shade = 0.75f;
  b.setColor(Color(glm::mix(m.ballastColor.r, m.sleeperColor.r, cover) * shade,
                   glm::mix(m.ballastColor.g, m.sleeperColor.g, cover) * shade,
                   glm::mix(m.ballastColor.b, m.sleeperColor.b, cover) * shade, 1));
  for (int c = 0; c < stretches; ++c) {
    MeshPart& far = strips[size_t(c)];
    far.first = uint32_t(b.d.indices.size());
    far.from = reach;
    float s0 = len * float(c) / float(stretches), s1 = len * float(c + 1) / float(stretches);
    int steps = std::max(1, int(std::ceil(float(segs) * (s1 - s0) / len - 1e-3f)));
    for (int i = 0; i < steps; ++i) {
      Vec3 p0, t0, r0, p1, t1, r1;
      at(s0 + (s1 - s0) * float(i) / float(steps), p0, t0, r0);
      at(s0 + (s1 - s0) * float(i + 1) / float(steps), p1, t1, r1);
      Vec3 up(0, top, 0);
      b.quad(p0 - r0 * halfLength + up, p1 - r1 * halfLength + up, p1 + r1 * halfLength + up, p0 + r0 * halfLength + up);
    }
    far.count = uint32_t(b.d.indices.size()) - far.first;
  }
  b.d.parts.insert(b.d.parts.end(), strips.begin(), strips.end());
  // Boxes: the whole piece for the rails and the bed; each stretch's sleepers and strip together.
  auto bound = [&](MeshPart& p, uint32_t first, uint32_t n) {
    p.lo = Vec3(1e30f);
    p.hi = Vec3(-1e30f);
    for (uint32_t i = first; i < first + n; ++i) {
      p.lo = glm::min(p.lo, b.d.vertices[b.d.indices[i]].pos);
      p.hi = glm::max(p.hi, b.d.vertices[b.d.indices[i]].pos);
    }
  };
  MeshPart& whole = b.d.parts[0];
  bound(whole, 0, uint32_t(b.d.indices.size()));
  for (int c = 0; c < stretches; ++c) {
    MeshPart &near = b.d.parts[size_t(1 + c)], &far = b.d.parts[size_t(1 + stretches + c)];
    MeshPart a, f;
    bound(a, near.first, near.count);
    bound(f, far.first, far.count);
    near.lo = far.lo = glm::min(a.lo, f.lo);
    near.hi = far.hi = glm::max(a.hi, f.hi);
  }
}

// A unit box whose top is split across into verge, asphalt, centre line, asphalt and verge; the
// line covers the middle `lineDash` of the length. Sized by the instance matrix like a box, so
// the widths are shares of `size.x`. The verges are gravel, the road asphalt, the line paint.
void road(Builder& b, const MeshRenderer& m) {
  float w = std::max(0.01f, m.size.x);
  float a = std::clamp(m.roadWidth / w, 0.f, 1.f) * 0.5f;
  float l = std::clamp(m.lineWidth / w, 0.f, 2 * a) * 0.5f;
  float d = std::clamp(m.lineDash, 0.f, 1.f) * 0.5f;
  auto paint = [&](const Color& c, Material mat) {
    b.setColor(c);
    b.setMaterial(mat);
  };
  // sides and underside in the verge's colour; the top is laid strip by strip
  paint(m.color, Material::Gravel);
  auto P = [](float px, float py, float pz) { return Vec3(px, py, pz); };
  b.quad(P(0.5f, -0.5f, -0.5f), P(0.5f, 0.5f, -0.5f), P(0.5f, 0.5f, 0.5f), P(0.5f, -0.5f, 0.5f));
  b.quad(P(-0.5f, -0.5f, 0.5f), P(-0.5f, 0.5f, 0.5f), P(-0.5f, 0.5f, -0.5f), P(-0.5f, -0.5f, -0.5f));
  b.quad(P(-0.5f, -0.5f, 0.5f), P(-0.5f, -0.5f, -0.5f), P(0.5f, -0.5f, -0.5f), P(0.5f, -0.5f, 0.5f));
  b.quad(P(-0.5f, -0.5f, 0.5f), P(0.5f, -0.5f, 0.5f), P(0.5f, 0.5f, 0.5f), P(-0.5f, 0.5f, 0.5f));
  b.quad(P(0.5f, -0.5f, -0.5f), P(-0.5f, -0.5f, -0.5f), P(-0.5f, 0.5f, -0.5f), P(0.5f, 0.5f, -0.5f));
  auto top = [&](float x0, float x1, float z0, float z1, const Color& c, Material mat) {
    if (x1 <= x0 || z1 <= z0) return;
    paint(c, mat);
    b.quad(P(x0, 0.5f, z0), P(x0, 0.5f, z1), P(x1, 0.5f, z1), P(x1, 0.5f, z0));
  };
  top(-0.5f, -a, -0.5f, 0.5f, m.color, Material::Gravel);
  top(-a, -l, -0.5f, 0.5f, m.roadColor, Material::Asphalt);
  top(-l, l, -0.5f, -d, m.roadColor, Material::Asphalt);
  top(-l, l, -d, d, m.lineColor, Material::Paint);
  top(-l, l, d, 0.5f, m.roadColor, Material::Asphalt);
  top(l, a, -0.5f, 0.5f, m.roadColor, Material::Asphalt);
  top(a, 0.5f, -0.5f, 0.5f, m.color, Material::Gravel);
}

void terrain(Builder& b, const MeshRenderer& m) {
  int n = std::clamp(m.segments, 1, 512);
  size_t need = size_t(n + 1) * size_t(n + 1);
  auto h = [&](int i, int j) {
    i = std::clamp(i, 0, n);
    j = std::clamp(j, 0, n);
    size_t k = size_t(j) * size_t(n + 1) + size_t(i);
    return m.heights.size() >= need ? m.heights[k] : 0.f;
  };
  float lo = 0, hi = 0;
  if (m.heights.size() >= need) {
    lo = *std::min_element(m.heights.begin(), m.heights.begin() + long(need));
    hi = *std::max_element(m.heights.begin(), m.heights.begin() + long(need));
  }
  float dx = m.size.x / float(n), dz = m.size.z / float(n);
  uint32_t base = uint32_t(b.d.vertices.size());
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      float y = h(i, j);
      Vec3 nrm = glm::normalize(Vec3((h(i - 1, j) - h(i + 1, j)) / (2 * dx), 1, (h(i, j - 1) - h(i, j + 1)) / (2 * dz)));
      float t = hi > lo ? (y - lo) / (hi - lo) : 0;
      Color c(glm::mix(m.lowColor.r, m.highColor.r, t), glm::mix(m.lowColor.g, m.highColor.g, t),
              glm::mix(m.lowColor.b, m.highColor.b, t), 1);
      b.setColor(c);
      b.vert(Vec3(-m.size.x * 0.5f + float(i) * dx, y, -m.size.z * 0.5f + float(j) * dz), nrm);
    }
  // Triangles tile by tile at full detail, each tile a part with its own bounds.
  b.d.grid = n;
  int tiles = terrainTiles(n);
  std::vector<uint8_t> levels(size_t(tiles) * size_t(tiles), 0), drawn(levels.size(), 0);
  for (int t = 0; t < tiles * tiles; ++t) {
    int ti = (t % tiles) * kTerrainTile, tj = (t / tiles) * kTerrainTile;
    MeshPart part;
    part.first = uint32_t(b.d.indices.size());
    drawn[size_t(t)] = 1;
    terrainIndices(n, levels, drawn, b.d.indices);
    drawn[size_t(t)] = 0;
    for (uint32_t& k : std::span(b.d.indices).subspan(part.first)) k += base;
    part.count = uint32_t(b.d.indices.size()) - part.first;
    part.lo = Vec3(1e30f);
    part.hi = Vec3(-1e30f);
    for (int j = tj; j <= std::min(n, tj + kTerrainTile); ++j)
      for (int i = ti; i <= std::min(n, ti + kTerrainTile); ++i) {
        const Vec3& p = b.d.vertices[base + size_t(j) * size_t(n + 1) + size_t(i)].pos;
        part.lo = glm::min(part.lo, p);
        part.hi = glm::max(part.hi, p);
      }
    b.d.parts.push_back(part);
    // What each level leaves out: the fine heights against the lattice's triangles, cell by cell.
    int i1 = std::min(n, ti + kTerrainTile), j1 = std::min(n, tj + kTerrainTile);
    int top = terrainMaxLevel(n, t);
    for (int level = 0; level < kTerrainLevels; ++level) {
      float err = 0;
      const int st = 1 << std::min(level, top);
      for (int j = tj; level > 0 && j < j1; j += st)
        for (int i = ti; i < i1; i += st) {
          float h00 = h(i, j), h10 = h(i + st, j), h01 = h(i, j + st), h11 = h(i + st, j + st);
          for (int v = 0; v <= st; ++v)
            for (int u = 0; u <= st; ++u) {
              float fu = float(u) / float(st), fv = float(v) / float(st);
              float flat = fv >= fu ? h00 + (h11 - h01) * fu + (h01 - h00) * fv : h00 + (h10 - h00) * fu + (h11 - h10) * fv;
              err = std::max(err, std::fabs(h(i + u, j + v) - flat));
            }
        }
      b.d.tileErrors.push_back(err);
    }
  }
}
}  // namespace

int terrainLevel(float distance, const float* errors, float fog) {
  int level = distance < 240.f ? 0 : distance < 520.f ? 1 : 2;
  float seen = 1 - std::clamp(fog, 0.f, 1.f);
  while (level > 0 && errors[level] * seen * kReferenceFocalPx >= distance) --level;
  return level;
}

int terrainMaxLevel(int grid, int tile) {
  int tiles = terrainTiles(grid);
  int w = std::min(kTerrainTile, grid - (tile % tiles) * kTerrainTile);
  int h = std::min(kTerrainTile, grid - (tile / tiles) * kTerrainTile);
  int level = kTerrainLevels - 1;
  // a lattice of step s inside the border needs at least two steps across and whole steps
  while (level > 0 && (w < 2 << level || h < 2 << level || w % (1 << level) || h % (1 << level))) --level;
  return level;
}

void terrainIndices(int grid, const std::vector<uint8_t>& levels, const std::vector<uint8_t>& drawn,
                    std::vector<uint32_t>& out) {
  const int n = grid, tiles = terrainTiles(n);
  auto at = [&](int i, int j) { return uint32_t(j * (n + 1) + i); };
  // Every triangle faces up (counter-clockwise seen from above, as the rest of the meshes).
  auto tri = [&](glm::ivec2 a, glm::ivec2 b, glm::ivec2 c) {
    int up = (b.y - a.y) * (c.x - a.x) - (b.x - a.x) * (c.y - a.y);
    if (up == 0) return;
    if (up < 0) std::swap(b, c);
    out.insert(out.end(), {at(a.x, a.y), at(b.x, b.y), at(c.x, c.y)});
  };
  auto levelOf = [&](int ti, int tj) { return int(levels[size_t(tj * tiles + ti)]); };
  for (int tj = 0; tj < tiles; ++tj)
    for (int ti = 0; ti < tiles; ++ti) {
      if (!drawn[size_t(tj * tiles + ti)]) continue;
      int i0 = ti * kTerrainTile, j0 = tj * kTerrainTile;
      int i1 = std::min(n, i0 + kTerrainTile), j1 = std::min(n, j0 + kTerrainTile);
      int level = levelOf(ti, tj);
      if (level == 0) {
        for (int j = j0; j < j1; ++j)
          for (int i = i0; i < i1; ++i) {
            tri({i, j}, {i, j + 1}, {i + 1, j + 1});
            tri({i, j}, {i + 1, j + 1}, {i + 1, j});
          }
        continue;
      }
      const int s = 1 << level;
      // The lattice inside the border.
      for (int j = j0 + s; j < j1 - s; j += s)
        for (int i = i0 + s; i < i1 - s; i += s) {
          tri({i, j}, {i, j + s}, {i + s, j + s});
          tri({i, j}, {i + s, j + s}, {i + s, j});
        }
      // The border, side by side: the edge's vertices at the finer level of this tile and the one
      // beyond it, zipped to the lattice's outer row. Corners join along their diagonals.
      struct Side {
        glm::ivec2 from, along, inward;
        int length, neighbour;
      };
      const int w = i1 - i0, h = j1 - j0;
      const Side sides[4] = {
          {{i0, j0}, {1, 0}, {0, 1}, w, tj > 0 ? levelOf(ti, tj - 1) : level},
          {{i0, j1}, {1, 0}, {0, -1}, w, tj + 1 < tiles ? levelOf(ti, tj + 1) : level},
          {{i0, j0}, {0, 1}, {1, 0}, h, ti > 0 ? levelOf(ti - 1, tj) : level},
          {{i1, j0}, {0, 1}, {-1, 0}, h, ti + 1 < tiles ? levelOf(ti + 1, tj) : level},
      };
      for (const Side& e : sides) {
        int step = 1 << std::min(level, e.neighbour);
        // outer: from the corner along the edge; inner: the lattice's row, one step in
        std::vector<glm::ivec2> outer, inner;
        for (int k = 0; k <= e.length; k += step) outer.push_back(e.from + e.along * k);
        for (int k = s; k <= e.length - s; k += s) inner.push_back(e.from + e.along * k + e.inward * s);
        size_t a = 0, c = 0;
        auto pos = [&](const glm::ivec2& p) { glm::ivec2 d = p - e.from; return d.x * e.along.x + d.y * e.along.y; };
        while (a + 1 < outer.size() || c + 1 < inner.size()) {
          // advance along whichever row lags behind, so that the triangles stay compact
          bool outerNext = c + 1 >= inner.size() ||
                           (a + 1 < outer.size() && pos(outer[a + 1]) + pos(outer[a]) <= pos(inner[c + 1]) + pos(inner[c]));
          if (outerNext) {
            tri(outer[a], outer[a + 1], inner[c]);
            ++a;
          } else {
            tri(outer[a], inner[c + 1], inner[c]);
            ++c;
          }
        }
      }
    }
}

float partDistance(const MeshPart& p, const Vec3& eye) { return glm::length(eye - glm::clamp(eye, p.lo, p.hi)); }

float sleeperReach(const MeshRenderer& m) { return std::max(0.2f, m.sleeperSpacing) * kReferenceFocalPx / 2; }

int surfaceAxes(const Vec3& n) {
  Vec3 a = glm::abs(n);
  if (a.x > a.y && a.x > a.z) return 0;
  return a.y > a.z ? 1 : 2;
}

void surfaceUv(const Vec3& p, const Vec3& n, float uv[2]) {
  switch (surfaceAxes(n)) {
    case 0: uv[0] = p.z, uv[1] = p.y; break;
    case 1: uv[0] = p.x, uv[1] = p.z; break;
    default: uv[0] = p.x, uv[1] = p.y;
  }
}

bool meshHasOwnColours(const MeshRenderer& m) { return m.mesh == "rail" || m.mesh == "terrain" || m.mesh == "road"; }

bool meshIsScaled(const MeshRenderer& m) { return m.mesh != "rail" && m.mesh != "terrain"; }

std::string meshKey(const MeshRenderer& m) {
  char buf[256];
  if (m.mesh == "terrain") {
    std::snprintf(buf, sizeof buf, "terrain#%llu/%d", m.uid, m.version);
  } else if (m.mesh == "rail") {
    std::snprintf(buf, sizeof buf, "rail/%g/%g/%g/%g/%g/%g/%g/%g/%g/%g/%s/%g/%g/%g/%g", m.size.z, m.gauge, m.bend,
                  m.sleeperSpacing, m.color.r, m.color.g, m.color.b, m.sleeperColor.r, m.sleeperColor.g, m.sleeperColor.b,
                  m.sleeperMaterial.c_str(), m.ballast, m.ballastColor.r, m.ballastColor.g, m.ballastColor.b);
  } else if (m.mesh == "road") {
    // the widths are shares of the piece's width: pieces of one width share their geometry
    std::snprintf(buf, sizeof buf, "road/%g/%g/%g/%g/%g/%g/%g/%g/%g/%g/%g/%g/%g", m.size.x, m.roadWidth, m.lineWidth,
                  m.lineDash, m.color.r, m.color.g, m.color.b, m.roadColor.r, m.roadColor.g, m.roadColor.b,
                  m.lineColor.r, m.lineColor.g, m.lineColor.b);
  } else if (m.mesh == "box" || m.mesh == "plane" || m.mesh == "roundbox") {
    return m.mesh;  // unit shapes, sized by the instance matrix
  } else {
    std::snprintf(buf, sizeof buf, "%s/%d", m.mesh.c_str(), std::clamp(m.segments, 3, 128));
  }
  return buf;
}

MeshData buildMesh(const MeshRenderer& m) {
  Builder b;
  if (m.mesh == "box") {
    b.box(Vec3(0), Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1), Vec3(0.5f));
  } else if (m.mesh == "roundbox") {
    roundBox(b);
  } else if (m.mesh == "plane") {
    b.quad(Vec3(-0.5f, 0, 0.5f), Vec3(0.5f, 0, 0.5f), Vec3(0.5f, 0, -0.5f), Vec3(-0.5f, 0, -0.5f));
  } else if (m.mesh == "cylinder" || m.mesh == "cone" || m.mesh == "sphere") {
    MeshRenderer unit;
    unit.size = Vec3(1);
    unit.segments = m.segments;
    if (m.mesh == "sphere") sphere(b, unit);
    else lathe(b, unit, m.mesh == "cone");
  } else if (m.mesh == "rail") {
    rail(b, m);
  } else if (m.mesh == "terrain") {
    terrain(b, m);
  } else if (m.mesh == "road") {
    road(b, m);
  }
  return b.d;
}
