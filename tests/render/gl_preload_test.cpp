// Loading the GL driver ahead of the window: the default list finds the very driver that the GL
// context then uses, and a list that finds nothing leaves the context to load its own.
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/render/gl_preload.h"
#include "render/render_support.h"

namespace {
// The driver files mapped into the process.
std::set<std::string> mappedDrivers() {
  std::set<std::string> out;
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    size_t at = line.find('/');
    if (at != std::string::npos && line.size() > 7 && line.compare(line.size() - 7, 7, "_dri.so") == 0)
      out.insert(line.substr(at));
  }
  return out;
}

bool endsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

class GlPreloadTest : public GameTest {};
}  // namespace

TEST_F(GlPreloadTest, TheDefaultListLoadsTheDriverThatTheContextThenUses) {
  GlPreload::start(GlPreload::defaultLibraries());
  std::vector<std::string> opened = GlPreload::finish();
  if (opened.empty()) GTEST_SKIP() << "no GL library on this machine";
  std::string driver;
  bool mesa = false;
  for (const std::string& f : opened) {
    if (endsWith(f, "_dri.so")) driver = f;
    mesa = mesa || f.find("_mesa.so") != std::string::npos;
  }
  if (mesa) {
    ASSERT_FALSE(driver.empty()) << "Mesa's vendor library was found, its driver was not";
  }
  startGame();
  std::string r = cmd("screenshot " + dataDir_ + "/shot.png");
  if (r.find("no OpenGL") != std::string::npos) GTEST_SKIP() << "no GL context on this machine";
  ASSERT_EQ(r, "ok");
  // A wrong guess would leave the context to map a driver file of its own.
  for (const std::string& mapped : mappedDrivers()) {
    std::error_code ec;
    EXPECT_TRUE(std::filesystem::equivalent(mapped, driver, ec)) << mapped << " is not the preloaded " << driver;
  }
}

TEST_F(GlPreloadTest, WhenItFindsNothingTheContextLoadsTheDriverItself) {
  // A driver named relative to a library that was not found is not looked for anywhere else.
  GlPreload::start({"libno-such-gl.so.1", "dri/no_such_dri.so", "/no/such/folder/swrast_dri.so"});
  EXPECT_TRUE(GlPreload::finish().empty());
  EXPECT_TRUE(GlPreload::finish().empty()) << "finishing twice is harmless";
  startGame();
  std::string r = cmd("screenshot " + dataDir_ + "/shot.png");
  if (r.find("no OpenGL") != std::string::npos) GTEST_SKIP() << "no GL context on this machine";
  ASSERT_EQ(r, "ok");
  Picture p;
  ASSERT_TRUE(p.load(dataDir_ + "/shot.png"));
  EXPECT_GT(p.w, 0);
}
