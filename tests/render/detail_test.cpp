// Detail that goes with distance: a rail piece keeps its sleepers near the eye and lays a flat
// strip in their place farther away, stretch by stretch; terrain tiles take coarser lattices
// farther away and still meet their neighbours without cracks; the renderer draws the level that
// the eye's distance asks for.
#include <map>

#include "platform/frame_stats.h"
#include "platform/render.h"
#include "platform/render/geometry.h"
#include "render/render_support.h"

namespace {
void makeRail(MeshRenderer& m, float length) {
  m.mesh = "rail";
  m.size = Vec3(2, 0.2f, length);
  m.ballast = 0.3f;
}

// The parts of a rail piece drawn for an eye at `eye` (in the piece's own space).
std::vector<const MeshPart*> shown(const MeshData& d, const Vec3& eye) {
  std::vector<const MeshPart*> out;
  for (const MeshPart& p : d.parts)
    if (partShownAt(p, partDistance(p, eye))) out.push_back(&p);
  return out;
}
}  // namespace

TEST(DetailTest, ARailPieceKeepsItsSleepersNearTheEyeAndAStripFartherOn) {
  for (float bend : {0.f, 40.f}) {
    SCOPED_TRACE(bend > 0 ? "curved" : "straight");
    MeshRenderer m;
    makeRail(m, 300);
    m.bend = bend;
    MeshData d = buildMesh(m);
    float reach = sleeperReach(m);
    ASSERT_GT(reach, 40.f);
    ASSERT_LT(reach, 250.f);
    // The rails and the bed first, then each stretch's sleepers, then each stretch's strip.
    size_t stretches = (d.parts.size() - 1) / 2;
    ASSERT_EQ(d.parts.size(), 1 + 2 * stretches);
    ASSERT_GT(stretches, 10u);
    for (const Vec3& eye : {Vec3(0, 3, 0), Vec3(0, 8, 150), Vec3(40, 20, 320)}) {
      std::vector<const MeshPart*> drawn = shown(d, eye);
      EXPECT_EQ(drawn.front(), &d.parts[0]) << "the rails are drawn at every distance";
      int near = 0, far = 0;
      for (size_t c = 0; c < stretches; ++c) {
        const MeshPart &sleepers = d.parts[1 + c], &strip = d.parts[1 + stretches + c];
        float dist = partDistance(sleepers, eye);
        bool s = partShownAt(sleepers, dist), t = partShownAt(strip, partDistance(strip, eye));
        EXPECT_NE(s, t) << "stretch " << c << " at " << dist << " m draws exactly one of its levels";
        EXPECT_EQ(s, dist < reach) << "stretch " << c << " at " << dist << " m";
        EXPECT_GE(sleepers.count, 30u * 10) << "about seventeen sleepers of ten triangles each";
        EXPECT_LE(strip.count, 6u * 4) << "a strip is a few quads";
        near += s;
        far += t;
      }
      EXPECT_GT(near, 0);
      EXPECT_GT(far, 0);
    }
  }
  // Every index belongs to exactly one part.
  MeshRenderer m;
  makeRail(m, 50);
  MeshData d = buildMesh(m);
  uint32_t next = 0;
  for (const MeshPart& p : d.parts) {
    EXPECT_EQ(p.first, next);
    next += p.count;
  }
  EXPECT_EQ(next, d.indices.size());
}

// The renderer honours the levels: the same piece seen from near and from beyond the sleepers'
// reach draws its sleepers only in the first view, and a view with more pixels per degree than
// the reference keeps them farther out.
class DetailRenderTest : public GameTest {
 protected:
  void SetUp() override {
    useRenderFixtures();
    startGame("RenderWorld");
  }
  int64_t trianglesFrom(float back) {
    eye_->transform.setLocalPosition(Vec3(800, 6, -back));
    ok("frames 1");
    std::string r = cmd("screenshot " + dataDir_ + "/shot.png");
    if (r.find("no OpenGL") != std::string::npos) return -1;
    EXPECT_EQ(r, "ok");
    return FrameStats::summary(1).triangles;
  }
  GameObject* eye_ = nullptr;
};

TEST_F(DetailRenderTest, SleepersAreDrawnNearTheEyeOnly) {
  GameObject* strip = World::createObject("TestTrack");
  strip->transform.setLocalPosition(Vec3(800, 0, 0));
  auto* rail = strip->addComponent<MeshRenderer>();
  makeRail(*rail, 24);
  eye_ = World::createObject("Eye");
  eye_->transform.setLocalEulerAngles(Vec3(4, 0, 0));
  auto* cam = eye_->addComponent<Camera>();
  cam->depth = 9;
  cam->fieldOfView = 60;
  cam->farClipPlane = 2000;
  cam->clearFlags = CameraClear::SolidColor;
  int64_t nearBy = trianglesFrom(20);
  if (nearBy < 0) GTEST_SKIP() << "no GL on this machine";
  float reach = sleeperReach(*rail);
  // The picture is 1280x720: twice the reference view's pixels per degree, so the sleepers
  // stay at one and a half times the reach and go at twice.
  EXPECT_EQ(trianglesFrom(reach * 1.5f), nearBy);
  int64_t farOff = trianglesFrom(reach * 2 + 10);
  int sleepers = int(24 / rail->sleeperSpacing);
  EXPECT_GT(nearBy - farOff, sleepers * 8) << "the sleepers of both stretches go";
  EXPECT_GT(farOff, 0) << "the rails and the strip are still drawn";
}

// Terrain tiles at any mix of levels make one closed surface: every edge inside the grid is shared
// by exactly two triangles and every edge on its rim belongs to one (a crack or a vertex of one
// tile in the middle of its neighbour's edge would leave edges with one triangle), every triangle
// faces up, and together they cover the grid once.
TEST(DetailTest, TerrainTilesAtDifferentLevelsMeetWithoutCracks) {
  const int grid = 2 * kTerrainTile + 8;  // three tiles a side, the last one narrow
  const int tiles = terrainTiles(grid);
  ASSERT_EQ(tiles, 3);
  EXPECT_EQ(terrainMaxLevel(grid, 0), kTerrainLevels - 1);
  EXPECT_EQ(terrainMaxLevel(grid, 2), 2) << "eight cells take a lattice of four inside the border";
  EXPECT_EQ(terrainMaxLevel(2 * kTerrainTile + 2, 2), 0) << "two cells keep their full detail";
  std::vector<std::vector<uint8_t>> mixes = {
      {0, 0, 0, 0, 0, 0, 0, 0, 0}, {2, 2, 2, 2, 2, 2, 2, 2, 2}, {0, 1, 2, 1, 2, 0, 2, 0, 1}, {2, 0, 2, 0, 1, 0, 2, 0, 2}};
  for (const auto& levels : mixes) {
    std::vector<uint8_t> drawn(levels.size(), 1);
    std::vector<uint32_t> idx;
    terrainIndices(grid, levels, drawn, idx);
    ASSERT_EQ(idx.size() % 3, 0u);
    std::map<std::pair<uint32_t, uint32_t>, int> edges;
    double area = 0;
    auto xz = [&](uint32_t k) { return glm::dvec2(double(k % uint32_t(grid + 1)), double(k / uint32_t(grid + 1))); };
    for (size_t t = 0; t < idx.size(); t += 3) {
      glm::dvec2 a = xz(idx[t]), b = xz(idx[t + 1]), c = xz(idx[t + 2]);
      // counter-clockwise seen from above: the normal of (b - a) x (c - a) points up
      double up = (b.y - a.y) * (c.x - a.x) - (b.x - a.x) * (c.y - a.y);
      EXPECT_GT(up, 0) << "triangle " << t / 3;
      area += up / 2;
      for (int e = 0; e < 3; ++e) {
        uint32_t p = idx[t + size_t(e)], q = idx[t + size_t((e + 1) % 3)];
        ++edges[{std::min(p, q), std::max(p, q)}];
      }
    }
    EXPECT_DOUBLE_EQ(area, double(grid) * grid);
    int open = 0;
    for (auto& [e, uses] : edges) {
      glm::dvec2 p = xz(e.first), q = xz(e.second);
      bool rim = (p.x == q.x && (p.x == 0 || p.x == grid)) || (p.y == q.y && (p.y == 0 || p.y == grid));
      if (uses != (rim ? 1 : 2)) ++open;
    }
    EXPECT_EQ(open, 0) << "edges with the wrong number of triangles";
    if (levels[0] == 2 && levels[1] == 2) {
      EXPECT_LT(idx.size() * 4, size_t(grid) * grid * 6) << "coarse tiles draw less";
    }
  }
}

TEST(DetailTest, TerrainLevelsFollowTheDistanceAndTheShapeOfTheGround) {
  const float flat[kTerrainLevels] = {0, 0, 0}, hilly[kTerrainLevels] = {0, 1.2f, 4};
  struct Case {
    const float* errors;
    float distance, fog;
    int level;
    const char* why;
  };
  const Case cases[] = {
      {flat, 0, 0, 0, "the ground about the train keeps its full detail"},
      {flat, 150, 0, 0, "and so does the ground a little farther"},
      {flat, 300, 0, 1, "flat ground farther off goes coarser"},
      {flat, 900, 0, 2, "and far off coarsest"},
      {hilly, 300, 0, 0, "a hill whose coarser lattice would move it by a pixel stays"},
      {hilly, 900, 0, 1, "far off it goes as coarse as hides the change"},
      {hilly, 900, 0.8f, 2, "fog hides what the coarsest lattice leaves out"},
      {hilly, 5000, 0, 2, "very far off"},
  };
  for (const Case& c : cases) EXPECT_EQ(terrainLevel(c.distance, c.errors, c.fog), c.level) << c.why;
  int last = 0;
  for (float d = 0; d < 3000; d += 10) {
    int level = terrainLevel(d, hilly, 0);
    EXPECT_GE(level, last) << "farther never draws finer, at " << d;
    last = level;
  }
  EXPECT_EQ(last, kTerrainLevels - 1);
  // The errors come from the heights: a tile of ridges loses height at coarser levels, a plane
  // (however tilted) none.
  MeshRenderer m;
  m.mesh = "terrain";
  m.segments = kTerrainTile;
  m.size = Vec3(640, 1, 640);
  for (int j = 0; j <= m.segments; ++j)
    for (int i = 0; i <= m.segments; ++i) m.heights.push_back(float(i) * 2 + float(j));
  MeshData plane = buildMesh(m);
  for (int i = 0; i < (m.segments + 1) * (m.segments + 1); ++i) m.heights[size_t(i)] = float(i % 2) * 3;
  MeshData ridges = buildMesh(m);
  ASSERT_EQ(plane.tileErrors.size(), size_t(kTerrainLevels));
  for (int level = 0; level < kTerrainLevels; ++level) EXPECT_NEAR(plane.tileErrors[size_t(level)], 0, 1e-3f);
  EXPECT_EQ(ridges.tileErrors[0], 0);
  EXPECT_NEAR(ridges.tileErrors[1], 3, 1e-3f);
}

TEST_F(DetailRenderTest, FarGroundIsDrawnCoarser) {
  GameObject* ground = World::createObject("TestGround");
  ground->transform.setLocalPosition(Vec3(800, -50, 3000));
  auto* t = ground->addComponent<MeshRenderer>();
  t->mesh = "terrain";
  t->segments = 4 * kTerrainTile;
  t->size = Vec3(2560, 1, 2560);
  for (int k = 0; k < (t->segments + 1) * (t->segments + 1); ++k) t->heights.push_back(float(k % 7));
  eye_ = World::createObject("Eye");
  eye_->transform.setLocalEulerAngles(Vec3(10, 0, 0));
  auto* cam = eye_->addComponent<Camera>();
  cam->depth = 9;
  cam->farClipPlane = 5000;
  cam->clearFlags = CameraClear::SolidColor;
  // From its near edge the ground ahead runs out to 2.5 km; from 2 km back all of it is far.
  int64_t onIt = trianglesFrom(-3000 + 1280 - 20);
  if (onIt < 0) GTEST_SKIP() << "no GL on this machine";
  int64_t away = trianglesFrom(-3000 + 1280 + 2000);
  const int64_t full = kTerrainTile * kTerrainTile * 2;  // a tile's triangles at full detail
  EXPECT_GT(onIt, full) << "the tiles at the eye at full detail, the farther ones coarser";
  EXPECT_GT(away, 0);
  EXPECT_LT(away * 6, 16 * full) << "all sixteen tiles in view, every one at its coarsest";
}
