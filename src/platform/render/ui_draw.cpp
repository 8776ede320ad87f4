// Building the UI draw list: images (nine-sliced where the sprite has a border), button tints,
// fills, and texts placed by their alignment.
#include "platform/render/ui_draw.h"

#include "platform/ui_focus.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/object.h"
#include "platform/particles.h"
#include "platform/picture.h"
#include "platform/ui_system.h"
#include "platform/render/sprites.h"
#include "platform/render/text.h"

namespace {
uint8_t u8(float v) { return uint8_t(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

UIBatch& batchFor(UIDrawList& out, const TextImage* tex, bool opaque, const Picture* pic, bool solid, AtlasLevel level) {
  if (out.batches.empty() || out.batches.back().text != tex || out.batches.back().opaque != opaque ||
      out.batches.back().picture != pic || out.batches.back().solid != solid || out.batches.back().level != level) {
    uint64_t image = tex ? tex->serial : pic ? uint64_t(reinterpret_cast<uintptr_t>(pic)) : 0;
    out.batches.push_back({tex, pic, out.verts.size(), 0, opaque, solid, image, level});
  }
  return out.batches.back();
}

void quad(UIDrawList& out, const TextImage* tex, Vec2 p0, Vec2 p1, Vec2 t0, Vec2 t1, Color c, bool opaque = false,
          const Picture* pic = nullptr, bool solid = false) {
  if (p1.x <= p0.x || p1.y <= p0.y) return;
  AtlasLevel level = AtlasLevel::Mipmapped;
  if (!tex && !pic) {
    const SpriteAtlas& atlas = SpriteAtlas::get();
    level = atlasLevelOf(p0, p1, t0, t1, Vec2(float(atlas.width()), float(atlas.height())));
  }
  UIBatch& b = batchFor(out, tex, opaque, pic, solid, level);
  uint8_t r = u8(c.r), g = u8(c.g), bl = u8(c.b), a = u8(c.a);
  UIVertex v00{p0.x, p0.y, t0.x, t0.y, r, g, bl, a}, v10{p1.x, p0.y, t1.x, t0.y, r, g, bl, a};
  UIVertex v11{p1.x, p1.y, t1.x, t1.y, r, g, bl, a}, v01{p0.x, p1.y, t0.x, t1.y, r, g, bl, a};
  out.verts.insert(out.verts.end(), {v00, v10, v11, v00, v11, v01});
  b.count += 6;
}

Color mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

Vec2 fitInside(Vec2& min, Vec2 size, float aspect) {
  Vec2 fit = size.x / size.y > aspect ? Vec2(size.y * aspect, size.y) : Vec2(size.x, size.x / aspect);
  min += (size - fit) * 0.5f;
  return fit;
}

// A downloaded picture, whole, over the rectangle.
void pictureQuad(UIDrawList& out, const Picture& p, Vec2 min, Vec2 max, Color c, bool preserveAspect) {
  Vec2 size = max - min;
  if (preserveAspect && size.y > 0) size = fitInside(min, size, float(p.width) / float(p.height));
  quad(out, nullptr, min, min + size, {0, 0}, {1, 1}, c, false, &p);
}
}  // namespace

AtlasLevel atlasLevelOf(Vec2 p0, Vec2 p1, Vec2 t0, Vec2 t1, Vec2 atlasSize) {
  // Texels per pixel along the quad's more shrunken side: its mip level is the log2 of that.
  // Within about a hundredth of a level of 0, a mipmapped lookup takes the full-size level alone.
  Vec2 span = glm::abs(p1 - p0);
  if (span.x <= 0 || span.y <= 0) return AtlasLevel::Mipmapped;
  Vec2 texels = glm::abs(t1 - t0) * atlasSize / span;
  float rho = std::max(texels.x, texels.y);
  if (rho <= 1.005f) return AtlasLevel::Full;
  return AtlasLevel::Mipmapped;
}

void addSpriteQuads(UIDrawList& out, const std::string& name, Vec2 min, Vec2 max, float scale, Color c, float fill,
                    bool preserveAspect) {
  if (Pictures::isPicture(name)) {
    if (const Picture* p = Pictures::find(name)) return pictureQuad(out, *p, min, max, c, preserveAspect);
  }
  SpriteAtlas& atlas = SpriteAtlas::get();
  const SpriteInfo& s = atlas.find(name);
  float iw = 1.f / float(atlas.width()), ih = 1.f / float(atlas.height());
  Vec2 size = max - min;
  if (preserveAspect && s.border == 0 && s.w > 0 && s.h > 0) {
    size = fitInside(min, size, float(s.w) / float(s.h));
    max = min + size;
  }
  fill = clamp01(fill);
  if (fill <= 0) return;
  if (s.border <= 0) {
    Vec2 t0(float(s.x) * iw, float(s.y) * ih), t1(float(s.x + s.w) * iw, float(s.y + s.h) * ih);
    max.x = min.x + size.x * fill;
    t1.x = t0.x + (t1.x - t0.x) * fill;
    // Opaque texels in full colour stay opaque where the sprite is magnified (no smaller mip
    // level, which would mix in the clear margin).
    bool magnified = max.x - min.x >= float(s.w) * fill && max.y - min.y >= float(s.h);
    quad(out, nullptr, min, max, t0, t1, c, s.opaque && c.a >= 1 && magnified, nullptr, s.white && magnified);
    return;
  }
  // Nine slices: corners keep their size, edges and centre stretch.
  max.x = min.x + size.x * fill;
  size = max - min;
  float b = std::min({s.border * s.borderScale * scale, size.x * 0.5f, size.y * 0.5f});
  float xs[4] = {min.x, min.x + b, max.x - b, max.x}, ys[4] = {min.y, min.y + b, max.y - b, max.y};
  float us[4] = {float(s.x), float(s.x) + s.border, float(s.x + s.w) - s.border, float(s.x + s.w)};
  float vs[4] = {float(s.y), float(s.y) + s.border, float(s.y + s.h) - s.border, float(s.y + s.h)};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      // The middle, where the sprite is solid and drawn at least at its size, needs no blending.
      bool opaque = i == 1 && j == 1 && s.opaqueCentre && c.a >= 1 && xs[2] - xs[1] >= us[2] - us[1] &&
                    ys[2] - ys[1] >= vs[2] - vs[1];
      quad(out, nullptr, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i] * iw, vs[j] * ih}, {us[i + 1] * iw, vs[j + 1] * ih}, c,
           opaque);
    }
}

void addTextQuads(UIDrawList& out, const std::string& text, int px, bool bold, Vec2 min, Vec2 max, Color c, int align,
                  float shown) {
  int col = align % 3, row = align / 3;
  // A held image's rectangle comes out of a division that wobbles in its last bits from frame to
  // frame: rounded, it names the same image every time.
  auto whole = [shown](float v) { return shown == 1 ? int(v) : int(std::lround(v / shown)); };
  int wrap = std::max(1, whole(max.x - min.x));
  const TextImage* img = TextCache::get().image(text, px, bold, wrap, col, whole(max.y - min.y) + px / 3);
  if (!img || img->w == 0) return;
  float w = float(img->w) * shown, h = float(img->h) * shown;
  float x = col == 0 ? min.x : col == 1 ? (min.x + max.x - w) * 0.5f : max.x - w;
  float y = row == 0 ? max.y - h : row == 1 ? (min.y + max.y - h) * 0.5f : min.y;
  x = std::round(x);
  y = std::round(y);
  quad(out, img, {x, y}, {x + w, y + h}, {0, 0}, {1, 1}, c);
}

void addBannerQuads(UIDrawList& out, int sw, int sh) {
  // A 728 x 90 banner at 1280 x 720, scaled with the screen and never wider than it.
  float s = std::min(float(sw) / 1280.f, float(sh) / 720.f);
  float w = std::min(728.f * s, float(sw)), h = UILayout::bannerHeight(float(sw), float(sh));
  Vec2 min((float(sw) - w) * 0.5f, float(sh) - h), max = min + Vec2(w, h);
  addSpriteQuads(out, "solid", min, max, s, Color(0.07f, 0.1f, 0.16f, 0.96f));
  addSpriteQuads(out, "app_icon", min + Vec2(10 * s, 8 * s), min + Vec2(84 * s, 82 * s), s, Color(1, 1, 1, 1));
  addTextQuads(out, "Manage Train: route every train home!", std::max(6, int(24 * s)), true,
               min + Vec2(100 * s, 40 * s), max - Vec2(150 * s, 4 * s), Color(1, 1, 1, 1), 3);
  addTextQuads(out, "Free in Railhaul", std::max(6, int(20 * s)), false, min + Vec2(100 * s, 6 * s),
               min + Vec2(w - 150 * s, 42 * s), Color(0.75f, 0.85f, 0.95f, 1), 3);
  Vec2 b0(max.x - 138 * s, min.y + 20 * s), b1(max.x - 14 * s, max.y - 20 * s);
  addSpriteQuads(out, "button", b0, b1, s, Color(0.18f, 0.49f, 0.2f, 1));
  addTextQuads(out, "PLAY", std::max(6, int(22 * s)), true, b0, b1, Color(1, 1, 1, 1), 4);
}

void addNoticeQuads(UIDrawList& out, const std::string& text, int sw, int sh) {
  // A strip across the top of the screen, over every canvas.
  float s = std::min(float(sw) / 1280.f, float(sh) / 720.f);
  float h = 64.f * s;
  Vec2 min{0.f, float(sh) - h}, max{float(sw), float(sh)};
  addSpriteQuads(out, "solid", min, max, s, Color(0.45f, 0.08f, 0.06f, 0.94f));
  addTextQuads(out, text, std::max(6, int(20 * s)), true, min + Vec2(16 * s, 4 * s), max - Vec2(16 * s, 4 * s),
               Color(1, 1, 1, 1), 4);
}

namespace {
// Frames a text keeps one size before it is drawn from an image made at exactly that size.
constexpr int kSettledFrames = 3;
// Held sizes per octave: an image is shrunk by at most 2^(1/8), about 9%, while its size moves.
constexpr float kStepsPerOctave = 8;
// Below this screen scale a shrinking text keeps the image of this one.
constexpr float kSmallestStep = 1.f / 16;
}  // namespace

float textRasterScale(Text::DrawnSize& d, float scale) {
  // A text seen for the first time is taken as settled: a still screen's first frame is drawn
  // as every later one.
  if (d.scale < 0) d.still = kSettledFrames;
  else if (scale == d.scale) d.still = std::min(d.still + 1, kSettledFrames);
  else d.still = 0;
  d.scale = scale;
  if (d.still >= kSettledFrames || scale <= 0) return scale;
  float step = std::ceil(std::log2(scale) * kStepsPerOctave - 1e-3f) / kStepsPerOctave;
  return std::max(std::exp2(step), kSmallestStep);
}

namespace {
// One quad of a list with what it samples.
struct QuadRef {
  const UIBatch* batch;
  const UIVertex* v;  // six vertices
};

std::vector<QuadRef> quadsOf(const UIDrawList& l) {
  std::vector<QuadRef> q;
  q.reserve(l.verts.size() / 6);
  for (const UIBatch& b : l.batches)
    for (size_t i = b.first; i + 6 <= b.first + b.count; i += 6) q.push_back({&b, &l.verts[i]});
  return q;
}

bool sameQuad(const QuadRef& a, const QuadRef& b) {
  return a.batch->image == b.batch->image && a.batch->opaque == b.batch->opaque && a.batch->solid == b.batch->solid &&
         a.batch->level == b.batch->level &&
         a.batch->picture == b.batch->picture && (a.batch->text != nullptr) == (b.batch->text != nullptr) &&
         std::memcmp(a.v, b.v, 6 * sizeof(UIVertex)) == 0;
}

void grow(Vec2& lo, Vec2& hi, const QuadRef& q) {
  for (int k = 0; k < 6; ++k) {
    lo = glm::min(lo, Vec2(q.v[k].x, q.v[k].y));
    hi = glm::max(hi, Vec2(q.v[k].x, q.v[k].y));
  }
}
}  // namespace

bool changedArea(const UIDrawList& before, const UIDrawList& now, Vec2& lo, Vec2& hi) {
  std::vector<QuadRef> a = quadsOf(before), b = quadsOf(now);
  lo = Vec2(1e30f);
  hi = Vec2(-1e30f);
  bool changed = false;
  auto mark = [&](const QuadRef& q) {
    grow(lo, hi, q);
    changed = true;
  };
  if (a.size() == b.size()) {
    // A pixel outside every quad that differs is covered by the same quads in the same order.
    for (size_t i = 0; i < a.size(); ++i)
      if (!sameQuad(a[i], b[i])) mark(a[i]), mark(b[i]);
    return changed;
  }
  size_t p = 0, s = 0;
  while (p < a.size() && p < b.size() && sameQuad(a[p], b[p])) ++p;
  while (s < a.size() - p && s < b.size() - p && sameQuad(a[a.size() - 1 - s], b[b.size() - 1 - s])) ++s;
  for (size_t i = p; i < a.size() - s; ++i) mark(a[i]);
  for (size_t i = p; i < b.size() - s; ++i) mark(b[i]);
  return changed;
}

void buildUIDrawList(const std::vector<UIElement>& elements, UIDrawList& out, Vec2 screen) {
  out.clear();
  SpriteAtlas& atlas = SpriteAtlas::get();
  const Clickable* focus = UIFocus::current();
  for (const UIElement& e : elements) {
    if (!e.object->activeInHierarchy()) continue;
    size_t firstVertex = out.verts.size();
    if (focus && e.clickable == focus && e.clickable->gameObject() == e.object) {
      // The keyboard focus: a bright frame just outside the widget, under its own picture.
      float w = std::max(2.f, 5.f * e.scale);
      addSpriteQuads(out, "solid", e.min - Vec2(w), e.max + Vec2(w), e.scale, Color(1.f, 0.84f, 0.2f, 1.f));
    }
    auto* ownButton = dynamic_cast<const Button*>(e.clickable);
    if (e.image && e.image->isActiveAndEnabled() && e.image->color.a > 0) {
      Color c = mul(e.image->color, e.tint);
      if (auto* b = ownButton) {
        c = mul(c, !b->interactable ? b->disabledColor : b->pressed ? b->pressedColor : b->normalColor);
      } else if (auto* k = e.object->getComponent<Clickable>(); k && !k->interactable) {
        c = mul(c, Color(0.6f, 0.6f, 0.6f, 0.55f));
      }
      const std::string& sprite = e.image->sprite.empty() ? std::string("solid") : e.image->sprite;
      const bool picture = Pictures::isPicture(sprite);
      const SpriteInfo& info = atlas.find(picture ? "rounded" : sprite);
      bool covers = screen.x > 0 && !picture && info.opaque && info.border <= 0 && c.a >= 1 && e.image->fillAmount >= 1 &&
                    !e.image->preserveAspect && e.min.x <= 0 && e.min.y <= 0 && e.max.x >= screen.x &&
                    e.max.y >= screen.y && e.max.x - e.min.x >= float(info.w) && e.max.y - e.min.y >= float(info.h);
      if (covers) {
        out.clear();
        out.covered = true;
      }
      addSpriteQuads(out, sprite, e.min, e.max, e.scale, c, e.image->fillAmount, e.image->preserveAspect);
    }
    if (e.text && e.text->isActiveAndEnabled() && !e.text->text.empty() && e.text->color.a > 0) {
      Text& t = *e.text;
      float raster = textRasterScale(t.drawn, e.scale);
      int px = std::max(1, int(std::lround(float(t.fontSize) * raster)));
      float shown = raster == e.scale ? 1.f : e.scale / raster;
      Color tint = ownButton && !ownButton->interactable ? mul(e.tint, ownButton->disabledColor) : e.tint;
      if (t.shadowColor.a > 0) {
        Vec2 o = t.shadowOffset * e.scale;
        addTextQuads(out, t.text, px, t.bold, e.min + o, e.max + o, mul(t.shadowColor, tint), int(t.alignment), shown);
      }
      addTextQuads(out, t.text, px, t.bold, e.min, e.max, mul(t.color, tint), int(t.alignment), shown);
    }
    if (e.particles && e.particles->isActiveAndEnabled() && e.particles->count()) {
      // Particles of a widget's emitter, round the widget's centre in its reference pixels.
      const ParticleSystem& ps = *e.particles;
      Vec2 centre = (e.min + e.max) * 0.5f;
      for (size_t i = 0; i < ps.count(); ++i) {
        const Particle& p = ps.particles()[i];
        Color c = ps.colorOf(p);
        if (c.a <= 0) continue;
        Vec2 at = centre + Vec2(p.pos.x, p.pos.y) * e.scale;
        float half = ps.sizeOf(p) * 0.5f * e.scale;
        addSpriteQuads(out, ps.sprite, at - Vec2(half), at + Vec2(half), e.scale, c);
      }
    }
    if (e.turned)
      for (size_t i = firstVertex; i < out.verts.size(); ++i) {
        glm::vec3 p = e.turn * glm::vec3(out.verts[i].x, out.verts[i].y, 1);
        out.verts[i].x = p.x;
        out.verts[i].y = p.y;
      }
  }
}

namespace {
struct Box {
  Vec2 lo{1e30f}, hi{-1e30f};
  void add(const Box& b) {
    lo = glm::min(lo, b.lo);
    hi = glm::max(hi, b.hi);
  }
  // Boxes that only touch share no pixel: a pixel belongs to one side of an edge.
  bool overlaps(const Box& b) const { return lo.x < b.hi.x && b.lo.x < hi.x && lo.y < b.hi.y && b.lo.y < hi.y; }
};

Box quadBox(const UIVertex* v) {
  Box b;
  for (int k = 0; k < 6; ++k) {
    b.lo = glm::min(b.lo, Vec2(v[k].x, v[k].y));
    b.hi = glm::max(b.hi, Vec2(v[k].x, v[k].y));
  }
  return b;
}

bool drawnAlike(const UIBatch& a, const UIBatch& b) {
  return a.text == b.text && a.picture == b.picture && a.opaque == b.opaque && a.solid == b.solid && a.level == b.level;
}

// Batches further back than this are not searched (a long list of small ones stays cheap).
constexpr size_t kMergeReach = 64;
}  // namespace

void mergeBatches(UIDrawList& l) {
  if (l.batches.size() < 3) return;
  struct Merged {
    UIBatch batch;
    Box box;
    std::vector<size_t> quads;  // first vertices, in drawing order
    std::vector<Box> boxes;
  };
  std::vector<Merged> out;
  out.reserve(l.batches.size());
  for (const UIBatch& b : l.batches) {
    Merged m{b, {}, {}, {}};
    for (size_t i = b.first; i + 6 <= b.first + b.count; i += 6) {
      m.quads.push_back(i);
      m.boxes.push_back(quadBox(&l.verts[i]));
      m.box.add(m.boxes.back());
    }
    auto meets = [&m](const Merged& o) {
      if (!o.box.overlaps(m.box)) return false;
      for (const Box& a : o.boxes)
        if (a.overlaps(m.box))
          for (const Box& q : m.boxes)
            if (a.overlaps(q)) return true;
      return false;
    };
    Merged* into = nullptr;
    for (size_t k = out.size(), seen = 0; k-- > 0 && seen < kMergeReach; ++seen) {
      if (drawnAlike(out[k].batch, b)) {
        into = &out[k];
        break;
      }
      if (meets(out[k])) break;
    }
    if (!into) {
      out.push_back(std::move(m));
      continue;
    }
    into->box.add(m.box);
    into->quads.insert(into->quads.end(), m.quads.begin(), m.quads.end());
    into->boxes.insert(into->boxes.end(), m.boxes.begin(), m.boxes.end());
  }
  if (out.size() == l.batches.size()) return;
  std::vector<UIVertex> verts;
  verts.reserve(l.verts.size());
  l.batches.clear();
  for (Merged& m : out) {
    m.batch.first = verts.size();
    for (size_t i : m.quads) verts.insert(verts.end(), l.verts.begin() + std::ptrdiff_t(i), l.verts.begin() + std::ptrdiff_t(i + 6));
    m.batch.count = verts.size() - m.batch.first;
    l.batches.push_back(m.batch);
  }
  l.verts.swap(verts);
}
