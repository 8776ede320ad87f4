// The UI draw list: the laid-out widgets turned into textured quads, in drawing order, batched
// by texture (the sprite atlas, one text image, or one downloaded picture).
#pragma once
#include <cstdint>
#include <vector>

#include "platform/ui.h"
#include "platform/ui_system.h"

struct TextImage;
struct Picture;

struct UIVertex {
  float x, y, u, v;
  uint8_t r, g, b, a;
};

// How the sprite atlas is sampled: from its mipmaps, or from its full-size level alone where every
// quad of the batch is drawn at least at the sprite's size, so the picture is the same and a
// software rasteriser filters a single level on its fast path. (A half-size copy of the atlas for
// quads drawn at exactly half their size made the menu stall on llvmpipe every few frames, by
// 15-20 ms: its 95th-percentile frame went from 9 to 25-30 ms.)
enum class AtlasLevel : uint8_t { Mipmapped, Full };

struct UIBatch {
  const TextImage* text = nullptr;  // null: the sprite atlas, or the picture
  const Picture* picture = nullptr;
  size_t first = 0, count = 0;      // vertices
  bool opaque = false;              // every pixel it covers is written fully opaque: no blending
  bool solid = false;               // the texture is white wherever it is sampled: colour alone
  uint64_t image = 0;               // which texture, for comparing lists of different frames
  AtlasLevel level = AtlasLevel::Mipmapped;
};

// The atlas level that a quad from texels t0..t1 (in the atlas's 0..1) over pixels p0..p1 shows.
AtlasLevel atlasLevelOf(Vec2 p0, Vec2 p1, Vec2 t0, Vec2 t1, Vec2 atlasSize);

struct UIDrawList {
  std::vector<UIVertex> verts;
  std::vector<UIBatch> batches;
  bool covered = false;  // an opaque quad covers the whole screen: nothing beneath it shows
  void clear() {
    verts.clear();
    batches.clear();
    covered = false;
  }
};

// Whether two lists draw different pictures, and if so the rectangle of pixels where they may
// differ (every quad of one that the other does not have at the same place).
bool changedArea(const UIDrawList& before, const UIDrawList& now, Vec2& lo, Vec2& hi);
// With a `screen` size, an opaque image that covers all of it drops what was listed before it
// and marks the list `covered`.
void buildUIDrawList(const std::vector<UIElement>& elements, UIDrawList& out, Vec2 screen = Vec2(-1));
// A text laid out in a rectangle: `align` 0..8 as TextAnchor (upper left to lower right). With
// `shown` other than 1 the image is made at `pixelSize` for the rectangle shrunk by `shown` and
// drawn `shown` times its size (a text that is being scaled keeps one image).
void addTextQuads(UIDrawList& out, const std::string& text, int pixelSize, bool bold, Vec2 min, Vec2 max, Color c,
                  int align = 4, float shown = 1);
// The scale a text shown at screen scale `scale` is rasterised at: `scale` itself once it has
// kept that size for a few frames, else the nearest of a few fixed steps per octave at or above
// it (so that a size that keeps changing reuses a handful of images). Updates `drawn`.
float textRasterScale(Text::DrawnSize& drawn, float scale);
// Draws the list's quads in fewer batches without changing a pixel: a batch joins the latest
// earlier one with the same texture and way of drawing when none of its quads overlaps a quad
// drawn in between (quads that share no pixel may be drawn in either order). Each batch a
// software rasteriser is handed costs it a copy of the whole drawing state.
void mergeBatches(UIDrawList& list);
// The banner advert of the advertising service, at the top of the screen when one is shown.
void addBannerQuads(UIDrawList& out, int screenW, int screenH);
// The player notice: a strip across the top of the screen.
void addNoticeQuads(UIDrawList& out, const std::string& text, int screenW, int screenH);
// Sprite quads (also used for world sprites): a nine-sliced or stretched sprite over a rectangle.
void addSpriteQuads(UIDrawList& out, const std::string& sprite, Vec2 min, Vec2 max, float scale, Color c,
                    float fill = 1, bool preserveAspect = false);
