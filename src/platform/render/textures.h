// Surface textures painted by code: tileable noise, kept on the GPU with mipmaps made here.
#pragma once
#include <cstdint>
#include <string>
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

// Surface materials of meshes, one layer each of a texture array. Layer k holds material k + 1;
// material 0 is plain paint with no picture. Each layer covers 2 m x 2 m of surface, with rgb
// a detail colour around mid grey (128 leaves the mesh's colour as it is).
enum class Material : uint8_t {
  None = 0,
  Gravel,    // track ballast: grey stones
  Wood,      // sleepers, fences, planks: grain along u
  Concrete,  // sleepers, platforms, bridges: fine speckle and stains
  Steel,     // rails and metal parts: brushed streaks along u
  Asphalt,   // roads: dark grain with lighter stones
  Paint,     // painted metal of trains and signs: smooth with a little wear
  Rock,      // cuttings, boulders, tunnel mouths
  Brick,     // station buildings
  Roof,      // tiles of roofs, rows along u
  Foliage,   // tree crowns: clumps of leaves
  Count
};
constexpr int kMaterialLayers = int(Material::Count) - 1;
Material materialByName(const std::string& name);  // "" and unknown names: None
// The pictures of every material, layer by layer, each `size` square.
std::vector<SurfaceTexture> materialTextures(int size = 128, uint32_t seed = 11);

// Fair-weather clouds that tile across the sky: white in rgb, shaded a little grey at their
// thick hearts, with their cover in alpha (0 clear sky).
SurfaceTexture cloudTexture(int size = 256, uint32_t seed = 23);

// The mipmap chain of an RGBA picture of w x h texels: level 0 is the picture, each next level
// half the size (at least 1) with every texel the rounded mean of the four beneath it, down to
// 1 x 1. Made on the CPU because a software rasteriser makes mipmaps with a blit whose shader it
// must first compile, a tenth of a second or more per kind of texture.
std::vector<std::vector<uint8_t>> mipLevels(std::vector<uint8_t> rgba, int w, int h);
