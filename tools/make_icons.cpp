// Writes the desktop icons: the game's app icon painted at each hicolor size, as
// OUT/hicolor/<N>x<N>/apps/railhaul.png. Run by the build; the install step ships the result.
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/sprites.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_icons OUTDIR\n");
    return 2;
  }
  const int sizes[] = {16, 24, 32, 48, 64, 128, 256, 512};
  for (int n : sizes) {
    std::vector<uint8_t> px = paintSprite("app_icon", n);
    std::vector<uint8_t> top(px.size());  // the painter's rows run from the bottom, PNG's from the top
    const size_t row = size_t(n) * 4;
    for (int y = 0; y < n; ++y) std::copy_n(&px[size_t(n - 1 - y) * row], row, &top[size_t(y) * row]);
    std::filesystem::path dir = std::filesystem::path(argv[1]) / "hicolor" /
                                (std::to_string(n) + "x" + std::to_string(n)) / "apps";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::string file = (dir / "railhaul.png").string();
    if (!stbi_write_png(file.c_str(), n, n, 4, top.data(), int(row))) {
      std::fprintf(stderr, "make_icons: cannot write %s\n", file.c_str());
      return 1;
    }
  }
  return 0;
}
