// Fixture scenes and PNG reading for the render tests.
#include "render/render_support.h"

#include <stb_image.h>

#include <algorithm>
#include <fstream>
#include <sstream>

// Gives render tests their input and output: JSON scenes registered with World by name, and
// console screenshots decoded into a Picture to sample.
void useRenderFixtures() {
  // Runs from every test's SetUp, yet must register the source once per process.
  static bool added = false;
  if (added) return;
  added = true;
  World::addSceneSource([](const std::string& name) -> std::optional<std::string> {
    std::ifstream in(std::string(RAILHAUL_SOURCE_DIR) + "/tests/render/fixtures/" + name + ".json");
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  });
}

bool Picture::load(const std::string& path) {
  int n = 0;
  // Asking for 4 channels yields RGBA whatever the file holds; at() relies on that stride.
  unsigned char* d = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!d) return false;
  rgba.assign(d, d + size_t(w) * size_t(h) * 4);
  stbi_image_free(d);
  return true;
}

const uint8_t* Picture::at(float x, float yUp) const {
  // Rows are stored top first: with h = 720, yUp 0 reads row 719. Outside positions clamp to the
  // edge.
  int ix = std::clamp(int(x), 0, w - 1), iy = std::clamp(h - 1 - int(yUp), 0, h - 1);
  return &rgba[(size_t(iy) * size_t(w) + size_t(ix)) * 4];
}

float luminance(const uint8_t* p) { return 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]; }

bool ScreenshotTest::shoot(Picture& pic, const std::string& name) {
  std::string png = dataDir_ + "/" + name + ".png";
  std::string r = cmd("screenshot " + png);
  if (r.find("no OpenGL") != std::string::npos) return false;
  // Records a failure without returning, so the load is still tried.
  EXPECT_EQ(r, "ok");
  return pic.load(png);
}
