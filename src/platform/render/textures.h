// Surface textures painted by code at start-up: tileable noise, kept on the GPU with mipmaps.
#pragma once
#include <cstdint>
#include <vector>

// A square RGBA picture that repeats seamlessly on both axes.
struct SurfaceTexture {
  int size = 0;
  std::vector<uint8_t> rgba;
};

// Grass with patches of drier and lusher growth, with bare earth where the ground is steep in
// the alpha channel's mix: rgb is a detail colour around mid grey (128 leaves the colour as it
// is), alpha the earth detail the slope blends in.
SurfaceTexture groundTexture(int size = 256, uint32_t seed = 7);
