// Text images: SDL2_ttf with the DejaVu fonts renders each text once at the pixel size it is
// shown at (wrapped to its rectangle, shrunk to fit its height); the images are kept in a cache.
#pragma once
#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

struct FontLibrary;

struct TextImage {
  int w = 0, h = 0;
  std::vector<uint8_t> alpha;  // coverage, row 0 at the bottom; let go once uploaded
  unsigned int glTexture = 0;  // uploaded by the renderer
  uint64_t serial = 0;         // unique to this image for the whole run
};

class TextCache {
 public:
  static TextCache& get();
  // `align` 0 left, 1 centre, 2 right. Texts taller than `maxHeight` are drawn smaller, down to
  // half their size. Returns null for empty text or when no font can be opened.
  const TextImage* image(const std::string& text, int pixelSize, bool bold, int wrapWidth, int align, int maxHeight);
  // Drops images not used for a while once the cache holds more than its budget; called once
  // per drawn frame, after the frame's texts.
  void trim();
  // Drops every image the frame being drawn has not used (the first frame of a new scene: the
  // last scene's texts would otherwise stay until the budget pushes them out).
  void dropUnused();
  void clear();
  // Closes the fonts and lets go of every image; the next text opens the font library and the
  // fonts again (tests that swap the library).
  void reopenFonts();
  size_t images() const { return entries_.size(); }
  std::function<void(unsigned int)> releaseTexture;  // set by the renderer
  size_t bytes() const { return bytes_; }  // the images' texels, on the GPU or not yet

 private:
  TextCache() = default;
  struct Entry {
    TextImage img;
    std::list<std::string>::iterator lru;
    uint64_t frame = 0;  // the last frame that used it
  };
  void drop(std::unordered_map<std::string, Entry>::iterator it);
  TextImage render(const std::string& text, int pixelSize, bool bold, int wrapWidth, int align);
  bool openFonts();
  std::unordered_map<std::string, Entry> entries_;
  std::list<std::string> lru_;
  size_t bytes_ = 0;
  uint64_t frame_ = 0;
  const FontLibrary* lib_ = nullptr;
  void* fonts_[2] = {nullptr, nullptr};
  bool tried_ = false;
};
