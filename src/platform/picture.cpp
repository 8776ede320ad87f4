// Downloaded pictures: checked, decoded with stb_image, kept by name for the renderer.
#include "platform/picture.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <map>
#include <memory>

#include "platform/file_replace.h"
#include "platform/settings.h"

namespace {
// Turns downloaded PNG or JPEG bytes into RGBA pictures kept in one shared map, and writes RGBA
// pixels out as PNG. Creation tests the signature, then the declared size, and decodes only after
// both pass. The map owns every picture, so a pointer from a lookup stays put while more are
// added.
std::map<std::string, std::unique_ptr<Picture>>& pictures() {
  static std::map<std::string, std::unique_ptr<Picture>> p;
  return p;
}
int gNext = 1;

// Asks for more than the eight signature bytes, so a bare signature fails.
bool isPng(const std::string& d) { return d.size() > 8 && d.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0; }
bool isJpeg(const std::string& d) {
  return d.size() > 3 && static_cast<unsigned char>(d[0]) == 0xff && static_cast<unsigned char>(d[1]) == 0xd8;
}
}  // namespace

std::string Pictures::create(const std::string& data, std::string& error) {
  if (!isPng(data) && !isJpeg(data)) {
    error = "not a PNG or JPEG picture";
    return "";
  }
  auto* bytes = reinterpret_cast<const stbi_uc*>(data.data());
  // stb_image takes an int length, so longer data is cut instead of wrapping negative.
  int len = int(std::min<size_t>(data.size(), size_t(INT32_MAX)));
  int w = 0, h = 0, comp = 0;
  if (!stbi_info_from_memory(bytes, len, &w, &h, &comp)) {
    error = "the picture's header cannot be read";
    return "";
  }
  // At the default limit the decoded pixels take at most 4096 x 4096 x 4 = 67,108,864 bytes.
  const int maxSide = Settings::getInt("picture_max_side", 4096);
  if (w <= 0 || h <= 0 || w > maxSide || h > maxSide) {
    error = "the picture declares " + std::to_string(w) + "x" + std::to_string(h) + " pixels, more than " +
            std::to_string(maxSide) + " a side";
    return "";
  }
  // Gives the bottom-first rows that Picture holds. The setting lasts for the thread, so it is
  // reset before the failure check.
  stbi_set_flip_vertically_on_load_thread(1);
  stbi_uc* px = stbi_load_from_memory(bytes, len, &w, &h, &comp, 4);
  stbi_set_flip_vertically_on_load_thread(0);
  if (!px) {
    error = std::string("the picture cannot be decoded (") + stbi_failure_reason() + ")";
    return "";
  }
  auto p = std::make_unique<Picture>();
  p->name = "picture:" + std::to_string(gNext++);
  p->width = w;
  p->height = h;
  p->rgba.assign(px, px + size_t(w) * size_t(h) * 4);
  stbi_image_free(px);
  // Premultiplies, rounding down: 200 at alpha 128 becomes 25600 / 255 = 100.
  for (size_t i = 0; i < p->rgba.size(); i += 4) {
    unsigned a = p->rgba[i + 3];
    for (int c = 0; c < 3; ++c) p->rgba[i + size_t(c)] = uint8_t(p->rgba[i + size_t(c)] * a / 255);
  }
  // Copied first, because p is empty after the move.
  std::string name = p->name;
  pictures()[name] = std::move(p);
  return name;
}

Picture* Pictures::find(const std::string& name) {
  auto it = pictures().find(name);
  return it == pictures().end() ? nullptr : it->second.get();
}

bool Pictures::isPicture(const std::string& name) { return name.rfind("picture:", 0) == 0; }

std::string savePng(const std::string& path, int w, int h, const uint8_t* rgba) {
  FileReplace out(path, 0644);
  auto sink = [](void* context, void* data, int size) { static_cast<FileReplace*>(context)->write(data, size_t(size)); };
  if (!stbi_write_png_to_func(sink, &out, w, h, 4, rgba, w * 4)) return "cannot encode the picture";
  return out.commit();
}
