// Helpers of the render tests: fixture scenes from tests/render/fixtures, PNG pixels.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/game_fixture.h"

// Makes the scenes of tests/render/fixtures loadable by name.
void useRenderFixtures();

struct Picture {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  bool load(const std::string& path);
  // A pixel by screen position with the origin at the bottom left, as the UI lays out.
  const uint8_t* at(float x, float yUp) const;
};

float luminance(const uint8_t* p);

// A game test that takes screenshots through the console, into `name`.png of its data folder.
class ScreenshotTest : public GameTest {
 protected:
  // False where the machine has no OpenGL (the caller skips); any other answer but "ok" fails.
  bool shoot(Picture& pic, const std::string& name = "shot");
};
