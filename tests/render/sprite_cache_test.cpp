// The painted sprite atlas is kept in the cache folder: a later start reads it back and draws
// the same sprites; a damaged cache (cut off, or of the right length with wrong bytes) is painted
// again and replaced; a disk too full to hold it leaves no file and the painted sprites in use; a
// window's first start writes it while its first frame is made, complete even when the game ends
// right after that frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "render/render_support.h"

namespace {
// `limit` runs the game under a file size limit that refuses writes as a full disk does.
std::vector<uint8_t> sprites(const std::string& dir, const std::string& limit = "") {
  std::filesystem::create_directories(dir);
  std::string script = dir + "/cmds.txt";
  {
    std::ofstream f(script);
    for (const char* n : {"solid", "button", "coin", "app_icon", "sky_gradient"}) f << "sprite " << n << " " << dir << "/" << n << ".png\n";
    f << "quit\n";
  }
  std::string line = std::string(RAILHAUL_BINARY) + " --headless --data-dir " + dir + " < " + script + " > " + dir +
                     "/out.txt 2>&1";
  if (!limit.empty()) line = "bash -c \"trap '' XFSZ; ulimit -f " + limit + "; exec " + line + "\"";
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

// "" when the bytes are the same, else where they first differ. Two unequal strings given to
// EXPECT_EQ are diffed line by line in the failure message, which for megabytes of binary takes
// gigabytes of memory (a run on a full disk was stopped by the kernel for it).
std::string firstDifference(const std::string& a, const std::string& b) {
  if (a == b) return "";
  size_t at = std::mismatch(a.begin(), a.begin() + std::ptrdiff_t(std::min(a.size(), b.size())), b.begin()).first - a.begin();
  return std::to_string(a.size()) + " and " + std::to_string(b.size()) + " bytes, first different at byte " +
         std::to_string(at);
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
    EXPECT_EQ(firstDifference(readFile(file), whole), "") << "and the cache is made again";
  }
  std::filesystem::remove_all(dir);
}

TEST(SpriteCacheTest, ADiskTooFullForTheCacheLeavesNoFileAndThePaintedSpritesInUse) {
  std::string dir = freshTempDir("spritecache-full");
  std::vector<uint8_t> painted = sprites(dir + "/roomy");
  // 1 MiB holds the log and the store but not the atlas.
  EXPECT_EQ(sprites(dir + "/full", "1024"), painted);
  EXPECT_NE(readFile(dir + "/full/out.txt").find("sprite cache cannot be kept"), std::string::npos) << readFile(dir + "/full/out.txt");
  for (auto& e : std::filesystem::directory_iterator(dir + "/full/cache")) ADD_FAILURE() << "left behind: " << e.path();
  EXPECT_EQ(sprites(dir + "/full"), painted) << "a start with room keeps it";
  EXPECT_FALSE(cacheFile(dir + "/full").empty());
  std::filesystem::remove_all(dir);
}

TEST(SpriteCacheTest, AWindowThatEndsAfterItsFirstFrameLeavesACompleteCache) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  std::string dir = freshTempDir("spritecache-window");
  std::string painted = dir + "/painted";
  std::vector<uint8_t> expected = sprites(painted);
  const auto size = std::filesystem::file_size(cacheFile(painted));
  std::string window = dir + "/window";
  std::string line = "RAILHAUL_QUIT_AFTER_FRAMES=1 ALSOFT_DRIVERS=null " + std::string(RAILHAUL_BINARY) + " --data-dir " +
                     window + " > " + dir + "/out.txt 2>&1";
  ASSERT_EQ(std::system(line.c_str()), 0) << readFile(dir + "/out.txt");
  ASSERT_NE(readFile(dir + "/out.txt").find("shown"), std::string::npos) << readFile(dir + "/out.txt");
  std::string file = cacheFile(window);
  ASSERT_FALSE(file.empty()) << "the window's first start keeps the atlas";
  EXPECT_EQ(std::filesystem::file_size(file), size);
  const auto written = std::filesystem::last_write_time(file);
  EXPECT_EQ(sprites(window), expected) << "read back from the window's cache";
  EXPECT_EQ(std::filesystem::last_write_time(file), written) << "the cache was whole: it is not made again";
  std::filesystem::remove_all(dir);
}
