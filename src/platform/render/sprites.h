// The sprite atlas: every named sprite of the game, painted procedurally into one RGBA texture
// (buttons, panels, icons, locks, stars, coins, the sky gradient) when first needed, and kept in
// the cache folder for the next start of the same build.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct SpriteInfo {
  std::string name;
  int x = 0, y = 0, w = 0, h = 0;  // texels in the atlas, row 0 at the bottom
  float border = 0;                // nine-slice border in texels (0: stretched whole)
  float borderScale = 0.5f;        // reference pixels per border texel when drawn
  bool opaque = false;             // every texel a filtered draw can reach is fully opaque
  bool opaqueCentre = false;       // the same for the middle of a nine-sliced sprite
  bool white = false;              // every texel a filtered draw can reach is opaque white
};

class SpriteAtlas {
 public:
  static SpriteAtlas& get();
  // Where the painted atlas is kept between runs; set before the atlas is first used.
  static void setCacheFolder(const std::string& dir);
  // Starts making the atlas (read from the cache or painted) on a worker thread, so that the
  // first use finds it ready or waits only for what is left of it.
  static void prepareInBackground();
  bool fromCache() const { return fromCache_; }
  // The sprite by name; an unknown name gives the plain rounded panel (and is logged once).
  const SpriteInfo& find(const std::string& name);
  bool has(const std::string& name) const { return byName_.count(name) > 0; }
  std::vector<std::string> names() const;
  int width() const { return width_; }
  int height() const { return height_; }
  // The atlas's pixels (rows from the bottom, RGBA, not premultiplied).
  const std::vector<uint8_t>& pixels();
  // The texture's levels: the pixels with their colour premultiplied by their cover (so that
  // filtering never darkens the edges of white icons) and their mipmaps, level 0 first, blue
  // first in each pixel (B, G, R, A: the order the renderer uploads). Kept in the cache so with
  // the pixels, and handed over once; a later call makes them again.
  using Levels = std::vector<std::vector<uint8_t>>;
  std::shared_ptr<const Levels> takeTextureLevels();
  // Lets go of the pixels once the renderer holds the texture (drawing needs nothing more, and
  // they would stay resident for good); a later pixels() or takeTextureLevels() reads them back
  // from the cache or paints them again. A cache still being written is waited for.
  void releasePixels();
  // Waits until a painted atlas has been written to the cache. It is written on a worker once
  // the atlas is ready, while the renderer uploads it; the game waits for it before it ends.
  static void waitForCache();
  unsigned int glTexture = 0;  // uploaded by the renderer

 private:
  SpriteAtlas();
  static SpriteAtlas& made();
  bool loadCache(const std::string& file);
  void paintAll();
  void restorePixels();
  void saveInBackground(const std::string& file);
  int width_ = 0, height_ = 0;
  bool fromCache_ = false;
  // Shared with the writing of the cache, which may still read them after they are let go here.
  std::shared_ptr<std::vector<uint8_t>> rgba_;
  std::shared_ptr<const Levels> levels_;
  std::unordered_map<std::string, SpriteInfo> byName_;
  std::vector<std::string> warned_;
};

// One square sprite painted alone at `size` texels (rows from the bottom, RGBA, not premultiplied):
// the desktop icons are the game's own app icon drawn at each size the desktop asks for.
// `everyTexel` looks at every texel instead of passing over blocks that lie outside the shapes
// (the same picture, slower: what tests hold the faster painting to).
std::vector<uint8_t> paintSprite(const std::string& name, int size, bool everyTexel = false);
