// The OpenGL 3.3 core renderer (kept to what GLES 3.0 also has): sky, lit instanced meshes with
// fog, world sprites and the UI canvases, drawn into a multisampled offscreen target.
#pragma once
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/math.h"
#include "platform/render/geometry.h"
#include "platform/render/ui_draw.h"

class Camera;
class GameObject;
class Light;
class MeshRenderer;
class ParticleSystem;
class RenderSettings;
class SpriteRenderer;
struct Picture;

// A textured, coloured vertex of world sprites and particles.
struct SpriteVertex {
  float x, y, z, u, v;
  uint8_t r, g, b, a;
};

class GlRenderer {
 public:
  bool init();  // with a current GL context
  void shutdown();
  // Draws the world and the UI at w x h into the offscreen target or, `toWindow`, into the
  // window's own framebuffer of the same size where nothing else needs the frame again.
  void renderFrame(int w, int h, bool toWindow = false);
  // Copies the finished frame to the window's framebuffer.
  void present(int drawableW, int drawableH);
  // The finished frame, RGBA rows from the top.
  bool readPixels(std::vector<uint8_t>& rgba, int& w, int& h);
  // The w x h pixels of framebuffer `fbo` (0: the window's back buffer), top row first.
  static void readUpright(unsigned fbo, int w, int h, std::vector<uint8_t>& rgba);
  int samples() const { return samples_; }
  // A new scene is in: its first drawn frame lets go of the meshes that only the last one drew.
  void sceneChanged() { sceneChanged_ = true; }
  // The share of the window's resolution at which the 3D view of the last frame was drawn (1 at
  // full resolution; the UI always draws at full resolution).
  float sceneScale() const { return sceneScale_; }
  // Frames for a window on screen (not headless pictures): there `render_scale = "auto"` may draw
  // the 3D view at a reduced resolution.
  void setWindowed(bool on) { windowed_ = on; }
  // Leaving out what the view cannot show (on unless a test compares against drawing it all).
  void setCulling(bool on) { culling_ = on; }
  size_t meshCount() const { return meshes_.size(); }
  // Run once, just before the world's shaders are first built (the window lets go of the
  // driver's start-up code there: building them is the next big use of the compiler).
  void setBeforeWorld(std::function<void()> f) { beforeWorld_ = std::move(f); }
  // Run once before a frame first draws into the window's own framebuffer, where the frame
  // before may still wait to be shown (see `swapMayWait`).
  void setBeforeWindowDraw(std::function<void()> f) { beforeWindowDraw_ = std::move(f); }
  // Run in init() once the sprite atlas is ready, before its pixels are let go (the window takes
  // its icon there: the shaders are built first, while a first start still paints the atlas).
  void setOnAtlas(std::function<void()> f) { onAtlas_ = std::move(f); }
  // Whether the last frame may wait in the window's framebuffer until the next one has set up
  // its world: a software rasteriser's threads then draw the one while the calling thread
  // shades the other's vertices, instead of each waiting for the other.
  bool swapMayWait() const { return software_ && worldDrawn_; }
  // Hands the frame's last commands to a software rasteriser's threads (where the window keeps
  // the frame waiting for its swap, see swapMayWait).
  void handOverFrame();
  bool shadowsDrawn() const { return shadowOn_; }  // a shadow map was drawn for the last frame

  // What draws this frame: enabled components of active objects.
  struct SceneLists {
    std::vector<Camera*> cameras;  // by depth
    std::vector<MeshRenderer*> meshes;
    std::vector<SpriteRenderer*> sprites;
    std::vector<ParticleSystem*> particles;  // in the world (those on widgets draw with the UI)
    Light* sun = nullptr;
    RenderSettings* settings = nullptr;
  };

 private:
  struct GpuMesh {
    unsigned vao = 0, vbo = 0, ibo = 0;
    int count = 0;
    uint64_t lastUsed = 0;
    Vec3 lo{0}, hi{0};  // bounds in the mesh's own space
    std::vector<MeshPart> parts;
    bool levels = false;  // some parts are drawn only at some distances
    unsigned indexType = 0, indexSize = 4;  // 16-bit indices where the vertices allow
    // A terrain: drawn tile by tile at the levels of detail the eye's distance asks for; its
    // index buffer holds the tiles last drawn at their levels then.
    int grid = 0;
    std::vector<uint8_t> tileLevels, tileDrawn;
    std::vector<float> tileErrors;
    MeshData cpu;  // kept for small meshes, which are batched
    bool ground = false;  // drawn with the ground's picture
  };
  // Whether a box of the mesh's space, placed by `model`, reaches into the view volume.
  bool inView(const Vec3& lo, const Vec3& hi, const Mat4& model) const;
  // Whether every point of the placed box lies farther than `limit` from `eye`.
  static bool beyond(const Vec3& lo, const Vec3& hi, const Mat4& model, const Vec3& eye, float limit);
  // A box of the mesh's space placed in the world: its centre, half axes and the sum of their
  // lengths, worked out once for both tests above.
  struct PlacedBox {
    Vec3 centre{0}, axes[3];
    float reach = 0;
    PlacedBox() = default;
    PlacedBox(const Vec3& lo, const Vec3& hi, const Mat4& model);
  };
  bool inView(const PlacedBox& b) const;

  Vec4 planes_[6];
  struct Instance {
    float m[16];
    float color[4];
    float unlit;
    float n[9];  // normal matrix
    float material;  // a Material, for the mesh's vertices that take the renderer's
    float scale[3];  // the lengths of the model's axes, for surface coordinates in metres
  };
  // What the batch on the GPU was built from: the same instances of the same meshes seen from
  // the same eye give the same vertices, so an unchanged view uploads nothing.
  struct BatchInput {
    std::vector<std::pair<std::string, size_t>> groups;  // mesh key, number of instances
    std::vector<Instance> instances;
    Vec3 eye{0}, viewDir{0};
    Mat4 viewProj{1};
    bool ortho = false;
    bool operator==(const BatchInput& o) const;
  };
  void ensureTargets(int w, int h);
  // The 3D view at a share of the frame's size: drawn there, then stretched over the frame.
  float wantedScale(int w, int h) const;
  void drawScaledScene(const std::vector<Camera*>& cams, int sw, int sh, unsigned target, int w, int h);
  void clearUnlessCovered(const std::vector<Camera*>& cams, int w, int h);
  // A frame drawn offscreen: a colour texture with its depth, and with antialiasing the
  // multisampled buffers that are drawn into and then resolved into the texture.
  struct OffscreenTarget {
    unsigned fbo = 0, color = 0, depth = 0, msFbo = 0, msColor = 0, msDepth = 0;
    int w = 0, h = 0, samples = -1;
    // Made on first use, sized again only when the size or the samples change.
    void resize(int width, int height, int sampleCount, const char* failure);
    void release();
  };
  OffscreenTarget worldTarget_;  // the 3D view at the reduced scale
  float sceneScale_ = 1;
  bool windowed_ = false;
  void counted(int64_t triangles) {
    ++drawCalls_;
    triangles_ += triangles;
  }
  int drawCalls_ = 0;
  int64_t triangles_ = 0;
  void drawCamera(Camera& cam, int w, int h);
  void prepareUI(int w, int h);
  void drawUI(int w, int h);
  void addOverlay(int w, int h);
  GpuMesh& meshFor(const MeshRenderer& m, const std::string& key);
  // Fills the bound vertex array's index buffer.
  static void uploadIndices(GpuMesh& g, const std::vector<uint32_t>& indices);
  std::vector<uint8_t> tileLevels_, tileDrawn_;
  std::vector<uint32_t> tileIndices_;
  // A mesh's key (its geometry's name), printed again only when a field it is made of changes:
  // thousands of meshes are looked up every frame. A mesh the walk has a slot for uses the
  // slot's memo; any other is keyed afresh.
  const std::string& keyOf(const MeshRenderer& m);
  struct KeyMemo {
    std::string mesh, sleeperMaterial, key;
    float f[24] = {};
    int segments = 0, version = 0;
    unsigned long long uid = 0;
    uint64_t made = 0;  // counts the times the key was made
  };
  static void refreshKey(KeyMemo& k, const MeshRenderer& m);
  KeyMemo looseKey_;  // for a mesh without a slot
  // What the walk over the scene's meshes keeps of each one from frame to frame, in the order of
  // scene_.meshes: its key and geometry, its anchor for interpolation, and its placement and box
  // in the world for as long as its transform's version and its size stay as they are.
  struct MeshSlot {
    MeshRenderer* m = nullptr;
    KeyMemo memo;
    int key = -1;  // into keys_
    GpuMesh* g = nullptr;
    uint64_t keyed = 0;   // memo.made when key and g were found
    uint64_t meshes = 0;  // meshesVersion_ then
    bool scaled = false;  // placed with the mesh's size
    const GameObject* anchor = nullptr;
    uint64_t anchors = 0;  // Interpolation::anchorsVersion() when the anchor was found
    uint64_t placedAt = 0;  // the transform's version when `world` was worked out (0: never)
    float size[3] = {};     // the mesh's size then
    Mat4 world{1};  // the object's world matrix
    const GpuMesh* boxOf = nullptr;  // the geometry `box` was worked out for, while placed
    PlacedBox box;  // the geometry's box placed by world and size
  };
  std::vector<MeshSlot> slots_;
  std::unordered_map<const MeshRenderer*, size_t> slotOf_;  // index into slots_
  void alignSlots();
  // Whether the slot's placement had to be worked out again.
  static bool refreshPlacement(MeshSlot& s);
  uint64_t meshesVersion_ = 1;  // counts the times meshes were let go (slots then look theirs up again)
  int keyId(const std::string& key);
  std::vector<std::string> keys_;  // the keys met since meshes were last let go, by id
  std::unordered_map<std::string, int> keyIds_;
  void evictMeshes(uint64_t idleFrames);
  // Adds the instance's triangles that face the eye and reach into the view, by their vertices
  // in batch_: to batchIdx_, or to batchEdge_ where they cross its edges.
  void appendBatch(const GpuMesh& g, const Instance& in, const Vec3& eye, bool ortho, const Vec3& viewDir, const Mat4& vp);
  void upload(unsigned buffer, const void* data, size_t bytes, bool indices = false);
  void pointInstanceAttributes(size_t first);
  std::map<unsigned, size_t> capacity_;
  unsigned spriteVao_ = 0, spriteVbo_ = 0;
  unsigned textTexture(const TextImage* t);
  unsigned pictureTexture(const Picture* p);
  void drawQuads2D(const UIDrawList& list, const Mat4& proj);
  // Every world emitter's particles as camera-facing quads: blended ones, then glowing ones.
  // `focal` is the projection's vertical scale (1 / tan of half the field of view).
  void drawParticles(const Mat4& view, const Mat4& vp, float focal);
  std::vector<SpriteVertex> particleVerts_[2];

  // A sampler of the atlas's full-size level alone, for quads that show just that level.
  unsigned oneLevelSampler_ = 0;
  unsigned meshProg_ = 0, groundProg_ = 0, skyProg_ = 0, hillsProg_ = 0, quadProg_ = 0, textProg_ = 0, solidProg_ = 0, copyProg_ = 0;
  // The world's programs and pictures are made when a camera first draws: a screen of UI alone
  // needs none of them, and the first frame comes sooner without. The pictures are painted on a
  // worker thread from the second frame on (or when first needed), off the frame's path.
  struct WorldPictures;
  void paintWorld();
  bool ensureWorld();  // whether the world can be drawn
  bool worldReady_ = false;
  // The shadow pass's programs are built the first time a shadow map is drawn: with shadows off
  // (the default) they would hold compiled code for nothing.
  bool ensureShadowPrograms();  // whether they built
  bool shadowProgramsTried_ = false;
  std::future<std::shared_ptr<WorldPictures>> worldPaint_;
  unsigned groundTex_ = 0;
  unsigned materialTex_ = 0;  // every material's picture, a layer each
  unsigned cloudTex_ = 0;
  // The shadow map of the train nearest the view.
  void renderShadowMap();
  unsigned shadowedMeshProg_ = 0, shadowedGroundProg_ = 0, depthProg_ = 0;
  unsigned shadowFbo_ = 0, shadowTex_ = 0, shadowInstVbo_ = 0;
  int shadowSize_ = 0;
  bool shadowOn_ = false;
  Mat4 shadowVP_{1};
  uint64_t casterEpoch_ = 0;
  std::vector<GameObject*> consists_;
  bool textured_ = true;  // setting `render_textures`
  unsigned skyVao_ = 0, skyIbo_ = 0, quadVao_ = 0, quadVbo_ = 0, instVbo_ = 0, batchVao_ = 0, batchVbo_ = 0, batchIbo_ = 0;
  std::vector<MeshVertex> batch_;
  std::vector<uint32_t> batchIdx_, batchEdge_;
  std::vector<Vec3> batchPos_;  // an instance's corners in the world, while it is added
  std::vector<uint32_t> batchSlot_;  // where each of its vertices stands in batch_ (~0: not yet)
  BatchInput batchBuilt_, batchNext_;
  OffscreenTarget frameTarget_;  // the whole frame, for screenshots and UI-only frames
  int samples_ = 0, maxSamples_ = 0;
  int wantedSamples() const;
  bool software_ = false;
  bool culling_ = true;
  bool worldDrawn_ = false;  // the last frame drew a camera's view
  std::function<void()> beforeWindowDraw_;
  std::function<void()> beforeWorld_;
  std::function<void()> onAtlas_;
  void intoWindow(unsigned target) {
    if (target == 0 && beforeWindowDraw_) beforeWindowDraw_();
  }
  // On a software rasteriser, what is set up so far is handed to its threads, which start on it
  // while the rest of the frame is set up; see handOver() in the source.
  void handOver();
  void* handedOver_ = nullptr;  // the fence behind the last hand-over (a GLsync)
  void drawFullScreen(unsigned fbo, unsigned prog, unsigned texture, int w, int h, int filter = 0);
  std::string overlayText_;
  bool inWindow_ = false;  // the last frame went straight into the window
  // The offscreen target holds the UI-only frame drawn from `uiDrawn_` at keptW_ x keptH_.
  bool kept_ = false;
  int keptW_ = 0, keptH_ = 0;
  UIDrawList uiDrawn_;
  std::map<std::string, GpuMesh> meshes_;
  uint64_t frame_ = 0;
  bool sceneChanged_ = false;
  UIDrawList ui_;
  UIDrawList sprites_;
  std::vector<Instance> inst_;
  SceneLists scene_;
  // By key id: the instances in view, their geometry and the meshes of each key in the scene.
  std::vector<std::vector<Instance>> groups_;
  std::vector<GpuMesh*> groupMesh_;
  std::vector<size_t> keyCount_;
  std::vector<int> drawOrder_;
};
