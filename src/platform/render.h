// The 3D and 2D scene components that the renderer draws: meshes, cameras, lights, the scene's
// sky and fog, and world-space sprites. Their drawing lives in platform/render/.
#pragma once
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/registry.h"

// A procedural mesh, lit by the scene's directional light. `mesh` is one of "box", "roundbox" (a
// box with its upper long edges rounded), "cylinder", "sphere", "cone", "plane", "rail" (two
// rails on sleepers along local +z), "terrain" (a heightfield over the local x-z plane) and
// "road" (a box with asphalt and a centre line on top).
// Sizes are in metres.
class MeshRenderer : public Behaviour {
 public:
  std::string mesh = "box";
  Color color{0.8f, 0.8f, 0.8f, 1};
  Vec3 size{1, 1, 1};        // box extents; cylinder/cone/sphere: diameter x, height y; plane x-z
  int segments = 24;         // round shapes; terrain and curved rails: cells along each side
  bool unlit = false;        // drawn in its flat colour (lamps, markers)
  // The surface's material: "gravel", "wood", "concrete", "steel", "asphalt", "paint", "rock",
  // "brick", "roof" or "foliage" lay that picture over the colour; empty is plain.
  std::string material;
  // Rail strip: `size.z` is the length, `gauge` the distance between the rails, `bend` the
  // degrees the strip turns to the right over its length (0 straight).
  float gauge = 1.435f;
  float bend = 0;
  float sleeperSpacing = 0.7f;
  Color sleeperColor{0.36f, 0.25f, 0.17f, 1};
  std::string sleeperMaterial = "wood";
  // A bed of ballast under the sleepers, with sloped shoulders, reaching `ballast` metres below
  // the strip (0: none).
  float ballast = 0;
  Color ballastColor{0.55f, 0.53f, 0.5f, 1};
  // Terrain: `heights` holds (segments+1)^2 values in metres, row by row along +z; `size` x and z
  // are the extents. Empty heights make a flat ground.
  std::vector<float> heights;
  Color lowColor{0.33f, 0.52f, 0.24f, 1};   // terrain colour at its lowest point...
  Color highColor{0.55f, 0.50f, 0.38f, 1};  // ...and at its highest
  // Road piece: a box whose top carries the asphalt (`roadWidth` metres wide, centred) between
  // verges of `color`, and a centre line over `lineDash` of its length (1 solid, 0 none).
  float roadWidth = 7.5f;
  Color roadColor{0.23f, 0.24f, 0.27f, 1};
  float lineWidth = 0.16f;
  Color lineColor{0.96f, 0.96f, 0.96f, 1};
  float lineDash = 0.55f;

  // Beyond this distance from the eye the mesh is not drawn (0: as far as the camera sees):
  // for thin details such as road markings, which farther out would only flicker as lines of
  // less than a pixel.
  float drawDistance = 0;

  // Bumped when the shape's parameters change at run time, so its geometry is rebuilt.
  int version = 0;
  const unsigned long long uid = nextUid();  // tells apart terrains whose geometry is their own
  static unsigned long long nextUid();
  void rebuild() { ++version; }
  static void describe(Describe<MeshRenderer>& d);
};

enum class CameraClear { Skybox, SolidColor, DepthOnly };

// A view of the world. Every enabled camera draws, lowest `depth` first, into its viewport
// `rect` (x, y, width, height as fractions of the window, from the bottom left).
class Camera : public Behaviour {
 public:
  bool orthographic = false;
  float fieldOfView = 60;       // vertical, degrees
  float orthographicSize = 5;   // half the visible height, world units
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
  CameraClear clearFlags = CameraClear::Skybox;
  float depth = 0;
  Vec4 rect{0, 0, 1, 1};

  static Camera* main();  // the enabled camera with the highest depth
  Mat4 viewMatrix() const;
  Mat4 projectionMatrix(float aspect) const;
  // A screen pixel (origin bottom left) to a world ray, for picking.
  void screenPointToRay(Vec2 pixel, Vec3& origin, Vec3& direction) const;
  Vec2 worldToScreenPoint(const Vec3& p) const;
  static void describe(Describe<Camera>& d);
};

enum class LightType { Directional, Point };

// A light; the first enabled directional light shines along its object's forward axis.
class Light : public Behaviour {
 public:
  LightType type = LightType::Directional;
  Color color{1, 0.96f, 0.9f, 1};
  float intensity = 1;
  static void describe(Describe<Light>& d);
};

// The scene's sky, fog and ambient light. One per scene; without it the defaults apply.
class RenderSettings : public Behaviour {
 public:
  bool fog = true;
  Color fogColor{0.72f, 0.8f, 0.88f, 1};
  float fogStart = 60;
  float fogEnd = 450;
  Color skyTopColor{0.25f, 0.45f, 0.78f, 1};
  Color skyHorizonColor{0.75f, 0.85f, 0.93f, 1};
  Color groundColor{0.36f, 0.4f, 0.32f, 1};
  Color ambientColor{0.45f, 0.5f, 0.58f, 1};
  float ambientIntensity = 1;

  static RenderSettings* current();  // the scene's active settings, or null
  static void describe(Describe<RenderSettings>& d);
};

// A flat picture in the world, facing the camera's -z (the 2D puzzle's tiles and ball). `size`
// is in world units; higher `sortingOrder` draws over lower.
class SpriteRenderer : public Behaviour {
 public:
  std::string sprite = "rounded";
  Color color{1, 1, 1, 1};
  Vec2 size{1, 1};
  int sortingOrder = 0;
  bool flipX = false;
  bool flipY = false;
  static void describe(Describe<SpriteRenderer>& d);
};

void registerRenderComponents();
