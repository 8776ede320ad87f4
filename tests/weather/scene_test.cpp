// The weather report's scene file is what its generator writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

TEST(WeatherSceneTest, TheCheckedInSceneIsWhatTheGeneratorMakes) {
  if (std::system("python3 --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
  std::string cmdline = "python3 " + std::string(RAILHAUL_SOURCE_DIR) + "/tools/weather_scene.py --check";
  EXPECT_EQ(std::system(cmdline.c_str()), 0);
}
