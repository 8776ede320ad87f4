// Detail that goes with distance: a rail piece keeps its sleepers near the eye and lays a flat
// strip in their place farther away, stretch by stretch, and the renderer draws the level that
// the eye's distance asks for.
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
    eye_->transform.localPosition = Vec3(800, 6, -back);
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
  strip->transform.localPosition = Vec3(800, 0, 0);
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
