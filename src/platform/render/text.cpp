// Text rasterising with SDL2_ttf (opened late, see font_library.h) and the image cache.
#include "platform/render/text.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <filesystem>

#include "platform/log.h"
#include "platform/render/font_library.h"

namespace {
// Texts whose size changes every frame (pulsing captions) make a new image each frame; the
// budget keeps every still text of a screen many times over, and what it holds stays resident
// (a software rasteriser keeps textures in the process's own memory).
constexpr size_t kBudgetBytes = 6u << 20;

const char* kFontDirs[] = {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/dejavu/",
                           "/usr/local/share/fonts/dejavu/"};
}  // namespace

TextCache& TextCache::get() {
  static TextCache c;
  return c;
}

// Tries once and remembers the outcome, so a missing library or font is logged once and not for
// every text. Only reopenFonts() allows another try.
bool TextCache::openFonts() {
  if (tried_) return fonts_[0] != nullptr;
  tried_ = true;
  std::string why;
  lib_ = FontLibrary::get(&why);
  if (!lib_) {
    LOG_ERROR("{}; texts are not drawn", why);
    return false;
  }
  if (!lib_->wasInit() && lib_->init() != 0) {
    LOG_ERROR("the font library cannot start: {}; texts are not drawn", TTF_GetError());
    return false;
  }
  const char* files[2] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};
  for (int i = 0; i < 2; ++i)
    for (const char* dir : kFontDirs) {
      std::string path = std::string(dir) + files[i];
      if (!std::filesystem::exists(path)) continue;
      fonts_[i] = lib_->openFont(path.c_str(), 24);
      if (fonts_[i]) break;
    }
  // Without a bold face both slots hold the same font, which is why reopenFonts() compares them
  // before closing. Bold alone does not stand in for regular.
  if (!fonts_[1]) fonts_[1] = fonts_[0];
  if (!fonts_[0]) LOG_ERROR("no DejaVu font found (install fonts-dejavu-core); texts are not drawn");
  return fonts_[0] != nullptr;
}

void TextCache::reopenFonts() {
  clear();
  if (lib_) {
    if (fonts_[1] && fonts_[1] != fonts_[0]) lib_->closeFont(static_cast<TTF_Font*>(fonts_[1]));
    if (fonts_[0]) lib_->closeFont(static_cast<TTF_Font*>(fonts_[0]));
  }
  fonts_[0] = fonts_[1] = nullptr;
  lib_ = nullptr;
  tried_ = false;
}

// Needs a successful openFonts() first, since the library and font are used unchecked. A failure
// gives a 0 x 0 image, which image() caches like any other.
TextImage TextCache::render(const std::string& text, int px, bool bold, int wrap, int align) {
  TextImage img;
  TTF_Font* f = static_cast<TTF_Font*>(fonts_[bold ? 1 : 0]);
  lib_->setFontSize(f, std::clamp(px, 4, 400));
  lib_->setWrappedAlign(f, align == 0 ? TTF_WRAPPED_ALIGN_LEFT : align == 2 ? TTF_WRAPPED_ALIGN_RIGHT : TTF_WRAPPED_ALIGN_CENTER);
  SDL_Surface* s = lib_->renderWrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255}, Uint32(std::max(wrap, 0)));
  if (!s) return img;
  // In this format the alpha is the top 8 bits of each 32-bit pixel on either byte order, hence
  // the shift by 24 below.
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  if (!c) return img;
  img.w = c->w;
  img.h = c->h;
  img.alpha.resize(size_t(img.w) * size_t(img.h));
  SDL_LockSurface(c);
  for (int y = 0; y < img.h; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(c->pixels) + y * c->pitch);
    // SDL's first row is the top one, so rows are stored in reverse: of 3 rows, row 0 goes to row
    // 2.
    uint8_t* out = &img.alpha[size_t(img.h - 1 - y) * size_t(img.w)];
    for (int x = 0; x < img.w; ++x) out[x] = uint8_t(row[x] >> 24);
  }
  SDL_UnlockSurface(c);
  SDL_FreeSurface(c);
  return img;
}

const TextImage* TextCache::image(const std::string& text, int px, bool bold, int wrap, int align, int maxHeight) {
  if (text.empty() || px <= 0) return nullptr;
  // The text comes last, so digits in it cannot be mistaken for settings: "24b300/1/40|Play" is 24
  // px, bold, wrap 300, centred, height 40.
  std::string key = std::to_string(px) + (bold ? "b" : "r") + std::to_string(wrap) + "/" + std::to_string(align) + "/" +
                    std::to_string(maxHeight) + "|" + text;
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    // Splicing moves the node without invalidating the iterator the entry holds.
    lru_.splice(lru_.begin(), lru_, it->second.lru);
    it->second.frame = frame_;
    return &it->second.img;
  }
  if (!openFonts()) return nullptr;
  TextImage img = render(text, px, bold, wrap, align);
  // From 40 px the sizes tried are 35, 30, 26, 22 and 20, stopping at the first that fits. At half
  // size the image is kept even if still too tall; a maxHeight of 0 sets no limit.
  for (int tries = 0, size = px; tries < 8 && maxHeight > 0 && img.h > maxHeight && size > px / 2; ++tries) {
    size = std::max(px / 2, int(float(size) * 0.88f));
    img = render(text, size, bold, wrap, align);
  }
  static uint64_t serials = 0;
  // Starts at 1, as draw lists use 0 for no image.
  img.serial = ++serials;
  lru_.push_front(key);
  bytes_ += size_t(img.w) * size_t(img.h);
  auto& e = entries_[key];
  e.img = std::move(img);
  e.lru = lru_.begin();
  e.frame = frame_;
  return &e.img;
}

// Counts by width and height because the alpha may already be let go after the upload.
void TextCache::drop(std::unordered_map<std::string, Entry>::iterator it) {
  bytes_ -= size_t(it->second.img.w) * size_t(it->second.img.h);
  if (it->second.img.glTexture && releaseTexture) releaseTexture(it->second.img.glTexture);
  lru_.erase(it->second.lru);
  entries_.erase(it);
}

void TextCache::trim() {
  while (bytes_ > kBudgetBytes && lru_.size() > 1) drop(entries_.find(lru_.back()));
  // Moves on to the next frame, so dropUnused() has to run before this to recognise the frame's
  // own images.
  ++frame_;
}

void TextCache::dropUnused() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    // Taken before drop() erases the entry and invalidates its iterator.
    auto next = std::next(it);
    if (it->second.frame != frame_) drop(it);
    it = next;
  }
}

void TextCache::clear() {
  for (auto& [k, e] : entries_)
    if (e.img.glTexture && releaseTexture) releaseTexture(e.img.glTexture);
  entries_.clear();
  lru_.clear();
  bytes_ = 0;
}
