// The track bed seen from above: wooden sleepers between the rails and gravel ballast round
// them; a strip laid without a bed shows the ground between and beside its sleepers instead.
#include "platform/render.h"
#include "render/render_support.h"

namespace {
enum class Kind { Sleeper, Gravel, Grass, Other };

Kind kindOf(const uint8_t* p) {
  int r = p[0], g = p[1], b = p[2];
  if (g - r > 20 && g - b > 20) return Kind::Grass;
  if (r - b > 40 && r >= g) return Kind::Sleeper;
  if (std::max({r, g, b}) - std::min({r, g, b}) < 30) return Kind::Gravel;
  return Kind::Other;
}

class TrackRenderTest : public GameTest {
 protected:
  void SetUp() override {
    useRenderFixtures();
    startGame("RenderWorld");
  }
  // Shares of sleeper, gravel and grass pixels along a column of the picture.
  std::array<float, 3> column(const Picture& p, int x) {
    std::array<float, 3> n{};
    int total = 0;
    for (int y = 120; y < p.h - 120; ++y, ++total) {
      Kind k = kindOf(p.at(float(x), float(y)));
      if (k != Kind::Other) n[size_t(k)] += 1;
    }
    for (float& v : n) v /= float(total);
    return n;
  }
};
}  // namespace

TEST_F(TrackRenderTest, BallastAndSleepersShowUnderTheRails) {
  for (float ballast : {0.04f, 0.f}) {
    SCOPED_TRACE(ballast > 0 ? "with a bed" : "without a bed");
    GameObject* ground = World::createObject("TestGround");
    ground->transform.setLocalPosition(Vec3(500, -0.1f, 0));
    auto* g = ground->addComponent<MeshRenderer>();
    g->color = Color(0.3f, 0.6f, 0.25f, 1);
    g->size = Vec3(60, 0.1f, 60);
    GameObject* strip = World::createObject("TestTrack");
    strip->transform.setLocalPosition(Vec3(500, 0, -15));
    auto* rail = strip->addComponent<MeshRenderer>();
    rail->mesh = "rail";
    rail->size = Vec3(2, 0.2f, 30);
    rail->color = Color(0.48f, 0.45f, 0.42f, 1);
    rail->sleeperColor = Color(0.5f, 0.32f, 0.18f, 1);
    rail->ballast = ballast;
    GameObject* eye = World::createObject("TopDown");
    eye->transform.setLocalPosition(Vec3(500, 7, 0));
    eye->transform.setLocalEulerAngles(Vec3(90, 0, 0));
    auto* cam = eye->addComponent<Camera>();
    cam->depth = 9;
    ok("frames 1");
    std::string png = dataDir_ + "/track.png";
    std::string r = cmd("screenshot " + png);
    if (r.find("no OpenGL") != std::string::npos) GTEST_SKIP() << "no GL on this machine";
    Picture pic;
    ASSERT_TRUE(pic.load(png));
    // 7 m up with a 60 degree view: some 90 pixels a metre. The track runs up the picture.
    float perMetre = float(pic.h) / (2 * 7 * std::tan(glm::radians(30.f)));
    auto middle = column(pic, pic.w / 2);
    auto shoulder = column(pic, pic.w / 2 + int(1.32f * perMetre));
    EXPECT_GT(middle[0], 0.15f) << "sleepers between the rails";
    if (ballast > 0) {
      EXPECT_GT(middle[1], 0.2f) << "gravel between the sleepers";
      EXPECT_GT(shoulder[1], 0.8f) << "gravel beyond the sleepers' ends";
      EXPECT_LT(middle[2] + shoulder[2], 0.05f) << "no ground shows through the bed";
    } else {
      EXPECT_GT(middle[2], 0.2f) << "the ground between the sleepers";
      EXPECT_GT(shoulder[2], 0.8f);
    }
    World::destroy(ground);
    World::destroy(strip);
    World::destroy(eye);
    ok("frames 1");
  }
}
