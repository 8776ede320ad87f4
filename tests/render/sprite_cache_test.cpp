// The painted sprite atlas is kept in the cache folder: a later start reads it back and draws
// the same sprites; a damaged cache (cut off, or of the right length with wrong bytes) is painted
// again and replaced.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "render/render_support.h"

namespace {
std::vector<uint8_t> sprites(const std::string& dir) {
  std::string script = dir + "/cmds.txt";
  {
    std::ofstream f(script);
    for (const char* n : {"solid", "button", "coin", "app_icon", "sky_gradient"}) f << "sprite " << n << " " << dir << "/" << n << ".png\n";
    f << "quit\n";
  }
  std::string line = std::string(RAILHAUL_BINARY) + " --headless --data-dir " + dir + " < " + script + " > /dev/null 2>&1";
  EXPECT_EQ(std::system(line.c_str()), 0);
  std::vector<uint8_t> all;
  for (const char* n : {"solid", "button", "coin", "app_icon", "sky_gradient"}) {
    Picture p;
    EXPECT_TRUE(p.load(dir + "/" + n + ".png")) << n;
    all.insert(all.end(), p.rgba.begin(), p.rgba.end());
  }
  return all;
}

std::string readFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

void writeFile(const std::string& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string cacheFile(const std::string& dir) {
  std::error_code ec;
  for (auto& e : std::filesystem::directory_iterator(dir + "/cache", ec))
    if (e.path().extension() == ".rgba") return e.path().string();
  return "";
}
}  // namespace

TEST(SpriteCacheTest, ALaterStartReadsTheAtlasBackAndADamagedOneIsPaintedAgain) {
  std::string dir = freshTempDir("spritecache");
  std::vector<uint8_t> painted = sprites(dir);
  std::string file = cacheFile(dir);
  ASSERT_FALSE(file.empty()) << "the first start keeps the atlas";
  auto size = std::filesystem::file_size(file);
  EXPECT_EQ(sprites(dir), painted) << "read back from the cache";
  std::filesystem::resize_file(file, 1000);
  EXPECT_EQ(sprites(dir), painted) << "a cut-off cache is not trusted";
  EXPECT_EQ(std::filesystem::file_size(file), size) << "and it is written again";
  std::string whole = readFile(file);
  // Damage of the same length: a texel of the pixels, a texel of the smallest level, the header.
  for (size_t at : {size_t(24 + 4 * 1000), size_t(size - 3), size_t(9)}) {
    std::string bad = whole;
    bad[at] = char(bad[at] ^ 0x5a);
    writeFile(file, bad);
    EXPECT_EQ(sprites(dir), painted) << "damage at byte " << at << " is noticed";
    EXPECT_EQ(readFile(file), whole) << "and the cache is made again";
  }
  std::filesystem::remove_all(dir);
}
