// Pictures made at run time from downloaded PNG or JPEG data. An Image shows one when its
// sprite names it; the whole picture is the sprite, pivot at its centre. Pictures the game
// saves (screenshots) are written as PNG files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Picture {
  std::string name;
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // premultiplied, row 0 at the bottom
  unsigned glTexture = 0;     // uploaded by the renderer
};

class Pictures {
 public:
  // Decodes `data` when it is a PNG or JPEG whose declared size is within `picture_max_side`
  // (checked before any pixel is decoded). Returns the new picture's name, or "" with `error`.
  static std::string create(const std::string& data, std::string& error);
  static Picture* find(const std::string& name);
  static bool isPicture(const std::string& name);
};

// Writes w x h RGBA pixels (row 0 at the top) as a PNG file, replacing an older file only once the
// new one is whole. "" on success, else what went wrong (a full disk, a folder that is not there).
std::string savePng(const std::string& path, int w, int h, const uint8_t* rgba);
