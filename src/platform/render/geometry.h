// Procedural mesh geometry for MeshRenderer: boxes, cylinders, cones, spheres, planes, rail
// strips with sleepers, heightfield terrain and road pieces.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render.h"

// `color` alpha carries the surface: 255 - material (255 takes the renderer's material), below
// 128 unlit. `uv` is the position on the surface in the mesh's own units, across the axis its
// normal points along most (x: z,y; y: x,z; z: x,y), so that a scaled shape keeps metres.
struct MeshVertex {
  Vec3 pos;
  Vec3 normal;
  uint8_t color[4];
  float uv[2] = {0, 0};
};
// The surface coordinates of a point with normal `n`, as MeshVertex::uv.
void surfaceUv(const Vec3& p, const Vec3& n, float uv[2]);
// Which pair of axes surfaceUv reads for a normal: 0 (z,y), 1 (x,z) or 2 (x,y).
int surfaceAxes(const Vec3& n);

// A run of a mesh's indices that lies within a box of its own (a terrain tile, a stretch of a
// rail piece), so that a view can leave out the parts it does not see. A part may stand for its
// stretch only at some distances: drawn while the eye's distance from its box (in the mesh's
// metres, as seen in the reference view below) lies in [from, to). Parts of one stretch at
// different levels share their box, so exactly one of them is drawn.
struct MeshPart {
  uint32_t first = 0, count = 0;  // indices
  Vec3 lo{0}, hi{0};
  float from = 0, to = 1e30f;
};

// The view that detail distances are given for: 360 pixels over a 60 degree field of view (the
// world drawn at 640x360). A view with more pixels per degree sees detail farther away, so its
// distances are divided by its focal length in pixels over this one.
constexpr float kReferenceFocalPx = 311.77f;  // 180 / tan(30 degrees)
// The distance from a point to a part's box, in the mesh's own space.
float partDistance(const MeshPart& p, const Vec3& eye);
// Whether the part is drawn at `distance` (already scaled to the reference view).
inline bool partShownAt(const MeshPart& p, float distance) { return distance >= p.from && distance < p.to; }

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<MeshPart> parts;  // empty: drawn whole
  // A terrain: cells along each side of its grid of (grid + 1)^2 vertices, row by row. Its parts
  // are its tiles, row by row, each holding its triangles at full detail; `tileErrors` holds for
  // each tile and level the most height in metres that the level's lattice leaves out.
  int grid = 0;
  std::vector<float> tileErrors;
};

// Cells along each side of a terrain tile.
constexpr int kTerrainTile = 16;
// Levels of detail of a terrain tile: level L takes every 2^L-th vertex of the grid inside the
// tile. Each edge between two tiles is drawn at the finer of their two levels, with the very
// vertices both use, so that neighbours at different levels meet without a crack.
constexpr int kTerrainLevels = 3;
// The level for a tile at `distance` (in the reference view) from the eye, whose levels leave
// out `errors[level]` metres of height, seen through `fog` (0 clear to 1 hidden): the coarsest
// level that the distance allows whose error shows as less than a pixel. The ground near the eye
// keeps its full detail whatever its shape (its lighting and fog are worked out per vertex).
int terrainLevel(float distance, const float* errors, float fog);
// The tiles along each side of a grid of `grid` cells.
inline int terrainTiles(int grid) { return (grid + kTerrainTile - 1) / kTerrainTile; }
// The finest level a tile can take: one whose cells are not enough for a coarser lattice inside
// its border keeps its full detail.
int terrainMaxLevel(int grid, int tile);
// The triangles of a terrain grid whose tile t (row by row) is drawn where drawn[t] is set, at
// level levels[t] (already limited by terrainMaxLevel). Edges go by the levels of both tiles
// beside them, drawn or not.
void terrainIndices(int grid, const std::vector<uint8_t>& levels, const std::vector<uint8_t>& drawn,
                    std::vector<uint32_t>& out);

MeshData buildMesh(const MeshRenderer& m);
// Meshes with the same key share geometry; a terrain's key is its own.
std::string meshKey(const MeshRenderer& m);
// Rail, terrain and road carry their colours in the vertices; the rest take the renderer's colour.
bool meshHasOwnColours(const MeshRenderer& m);
// Unit shapes (road pieces too) are sized by their instance matrix; rail and terrain are built
// to size.
bool meshIsScaled(const MeshRenderer& m);
// Height of a rail strip's rail tops above its object.
constexpr float kRailTop = 0.3f;
// Length of the stretches a rail piece is split into, each with its sleepers near the eye and one
// flat strip in their place farther away.
constexpr float kRailStretch = 12.f;
// The distance (in the reference view) from which a rail piece's sleepers give way to the strip:
// there the sleepers seen broadside lie two pixels apart, and seen along the line they already
// hide the gravel between them.
float sleeperReach(const MeshRenderer& m);
