// The 3D renderer: a scene of meshes under a sky, cameras by depth and viewport, geometry that
// faces outward, and the camera's screen mapping (+x to the right of where it looks).
#include <array>
#include <cmath>

#include "platform/particles.h"
#include "platform/render.h"
#include "platform/render/geometry.h"
#include "platform/render/sprites.h"
#include "platform/settings.h"
#include "platform/ui_system.h"
#include "render/render_support.h"

class WorldRenderTest : public ScreenshotTest {
 protected:
  void SetUp() override {
    useRenderFixtures();
    startGame("RenderWorld");
    ok("frames 1");
  }
};

TEST_F(WorldRenderTest, SkyAboveGroundBelowAndTheSwitchedCameraDraws) {
  Picture pic;
  if (!shoot(pic)) GTEST_SKIP() << "no GL on this machine";
  const uint8_t* sky = pic.at(640, 700);
  const uint8_t* ground = pic.at(640, 200);
  EXPECT_GT(int(sky[2]), int(sky[0]) + 30) << "blue sky at the top";
  EXPECT_GT(int(ground[1]), int(ground[2]) + 20) << "green terrain below";

  // A second camera with a higher depth takes over; switching it off gives the view back.
  GameObject* top = World::createObject("TopCamera");
  top->transform.setLocalPosition(Vec3(0, 60, 10));
  top->transform.setLocalEulerAngles(Vec3(-90, 0, 0));  // looking up at the empty sky
  auto* cam = top->addComponent<Camera>();
  cam->depth = 5;
  cam->clearFlags = CameraClear::SolidColor;
  cam->backgroundColor = Color(1, 0, 1, 1);
  cam->rect = Vec4(0.75f, 0.75f, 0.25f, 0.25f);
  ok("frames 1");
  Picture inset;
  ASSERT_TRUE(shoot(inset));
  EXPECT_EQ(Camera::main(), cam);
  const uint8_t* corner = inset.at(1275, 715);
  EXPECT_EQ(int(corner[0]), 255) << "the inset's own background in its viewport";
  EXPECT_EQ(int(corner[1]), 0);
  const uint8_t* outside = inset.at(20, 700);
  EXPECT_LT(int(outside[1]), 250);
  EXPECT_NE(int(outside[0]), 255) << "the main view still draws outside the inset";
  top->setActive(false);
  EXPECT_NE(Camera::main(), cam);
}

TEST_F(WorldRenderTest, AWholeScreenCameraHidesTheOnesBeforeItUnlessItOnlyClearsDepth) {
  Camera* main = Camera::main();
  ASSERT_NE(main, nullptr);
  GameObject* over = World::createObject("OverCamera");
  over->transform.setLocalPosition(main->transform().position());
  over->transform.setLocalRotation(main->transform().rotation());
  auto* cam = over->addComponent<Camera>();
  cam->depth = main->depth + 1;
  cam->clearFlags = CameraClear::SolidColor;
  cam->backgroundColor = Color(1, 0, 1, 1);
  cam->farClipPlane = 0.5f;  // sees nothing of the world: only its background shows
  ok("frames 1");
  Picture pic;
  if (!shoot(pic)) GTEST_SKIP() << "no GL on this machine";
  for (auto [x, y] : {std::pair{5, 5}, {640, 200}, {640, 700}, {1275, 715}}) {
    const uint8_t* p = pic.at(x, y);
    EXPECT_EQ((std::array<int, 3>{p[0], p[1], p[2]}), (std::array<int, 3>{255, 0, 255})) << x << "," << y;
  }
  cam->clearFlags = CameraClear::DepthOnly;
  ok("frames 1");
  ASSERT_TRUE(shoot(pic));
  const uint8_t* sky = pic.at(640, 700);
  EXPECT_GT(int(sky[2]), int(sky[0]) + 30) << "the view under a depth-only camera stays";
}

// Boxes in numbers are merged into one batch that stays on the GPU while nothing changes: a
// change of colour or place under a still camera must show in the next picture.
TEST_F(WorldRenderTest, MergedBoxesRedrawWhenTheyChangeUnderAStillCamera) {
  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  Vec3 ahead = cam->transform().position() + cam->transform().forward() * 12.f;
  std::vector<MeshRenderer*> boxes;
  for (int i = 0; i < 3; ++i) {
    GameObject* b = World::createObject("MergedBox" + std::to_string(i));
    b->transform.setLocalPosition(ahead + cam->transform().right() * float(i - 1) * 4.f);
    auto* m = b->addComponent<MeshRenderer>();
    m->size = Vec3(2.5f);
    m->color = Color(1, 0, 0, 1);
    m->unlit = true;
    boxes.push_back(m);
  }
  ok("frames 1");
  Picture pic;
  if (!shoot(pic)) GTEST_SKIP() << "no GL on this machine";
  auto centre = [&] { return pic.at(640, 360); };
  EXPECT_GT(int(centre()[0]), int(centre()[2]) + 100) << "red box in the middle";
  ASSERT_TRUE(shoot(pic));
  EXPECT_GT(int(centre()[0]), int(centre()[2]) + 100) << "the kept batch draws the same";
  boxes[1]->color = Color(0, 0, 1, 1);
  ASSERT_TRUE(shoot(pic));
  EXPECT_GT(int(centre()[2]), int(centre()[0]) + 100) << "recoloured";
  boxes[1]->transform().setLocalPosition(ahead + cam->transform().up() * 30.f);
  ASSERT_TRUE(shoot(pic));
  EXPECT_LT(int(centre()[2]), 200) << "moved away";
  EXPECT_LT(int(centre()[0]), 200);
}

// A puff at the eye would cover the whole view for a grey veil and cost the frame many times
// over: one within reach of the eye is not drawn, and a near one is drawn no taller than about a
// third of the view; a puff farther off keeps its size.
TEST_F(WorldRenderTest, ParticlesAtTheEyeFadeAndNearOnesAreCappedInSize) {
  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  Picture plain;
  if (!shoot(plain)) GTEST_SKIP() << "no GL on this machine";
  GameObject* puff = World::createObject("Puff");
  auto* ps = puff->addComponent<ParticleSystem>();
  ps->emitting = false;
  ps->burst = 1;
  ps->lifetime = 100;
  ps->lifetimeSpread = 0;
  ps->velocity = Vec3(0);
  ps->velocitySpread = Vec3(0);
  ps->startSize = ps->endSize = 2;
  ps->startColor = ps->endColor = Color(1, 0, 0, 1);
  // Pixels the puff reddened, with the puff `metres` ahead of the eye.
  auto reddened = [&](float metres) {
    ps->clear();
    puff->transform.setLocalPosition(cam->transform().position() + cam->transform().forward() * metres);
    ps->play();
    Picture pic;
    EXPECT_TRUE(shoot(pic));
    int n = 0;
    for (int y = 0; y < pic.h; y += 2)
      for (int x = 0; x < pic.w; x += 2)
        n += int(pic.at(float(x), float(y))[0]) > int(plain.at(float(x), float(y))[0]) + 12;
    return n * 4;
  };
  EXPECT_EQ(reddened(0.4f), 0) << "at the eye: not drawn";
  int capped = reddened(3.f), far = reddened(12.f);
  EXPECT_GT(far, 2000) << "a puff farther off shows";
  // Uncapped, a 2 m puff 3 m away would span some 60% of the view's height.
  EXPECT_GT(capped, far);
  EXPECT_LT(capped, 252 * 252) << "no taller than 35% of the view";
}

TEST_F(WorldRenderTest, CameraMapsItsRightToTheRightOfTheScreenAndRaysBack) {
  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  Vec3 ahead = cam->transform().position() + cam->transform().forward() * 20.f;
  Vec2 c = cam->worldToScreenPoint(ahead);
  EXPECT_NEAR(c.x, 640, 1);
  EXPECT_NEAR(c.y, 360, 1);
  EXPECT_GT(cam->worldToScreenPoint(ahead + cam->transform().right() * 3.f).x, c.x + 50);
  EXPECT_GT(cam->worldToScreenPoint(ahead + cam->transform().up() * 3.f).y, c.y + 50);
  Vec3 o, d;
  cam->screenPointToRay(Vec2(900, 200), o, d);
  Vec2 back = cam->worldToScreenPoint(o + d * 37.f);
  EXPECT_NEAR(back.x, 900, 0.5);
  EXPECT_NEAR(back.y, 200, 0.5);
}

TEST(MeshGeometryTest, ClosedShapesFaceOutwardAndRailsBendToTheRight) {
  for (const char* shape : {"box", "cylinder", "cone", "sphere"}) {
    MeshRenderer m;
    m.mesh = shape;
    MeshData d = buildMesh(m);
    ASSERT_FALSE(d.indices.empty()) << shape;
    int inward = 0;
    for (size_t i = 0; i + 2 < d.indices.size(); i += 3) {
      Vec3 a = d.vertices[d.indices[i]].pos, b = d.vertices[d.indices[i + 1]].pos, c = d.vertices[d.indices[i + 2]].pos;
      Vec3 n = glm::cross(b - a, c - a);
      if (glm::length(n) < 1e-7f) continue;
      if (glm::dot(n, (a + b + c) / 3.f) < 0) ++inward;
      if (glm::dot(d.vertices[d.indices[i]].normal, (a + b + c) / 3.f) < -1e-4f) ++inward;
    }
    EXPECT_EQ(inward, 0) << shape;
  }
  MeshRenderer rail;
  rail.mesh = "rail";
  rail.size = Vec3(1, 1, 30);
  rail.bend = 45;
  MeshData d = buildMesh(rail);
  float maxX = -1e9f, maxZ = -1e9f;
  for (auto& v : d.vertices) {
    maxX = std::max(maxX, v.pos.x);
    maxZ = std::max(maxZ, v.pos.z);
  }
  EXPECT_GT(maxX, 5.f) << "a positive bend turns toward +x";
  EXPECT_LT(maxZ, 30.f);
  EXPECT_NE(meshKey(rail), meshKey(MeshRenderer()));
}

TEST(SpriteAtlasTest, EveryNamedSpriteIsPaintedAndUnknownNamesFallBackToAPanel) {
  SpriteAtlas& a = SpriteAtlas::get();
  for (const char* n : {"button", "panel", "sky_gradient", "lock", "star", "star_empty", "coin", "arrow_left",
                        "arrow_right", "circle", "rounded", "icon_play", "icon_pause", "icon_home", "icon_restart",
                        "icon_sound_on", "icon_sound_off", "icon_settings", "icon_camera", "icon_horn", "icon_brake",
                        "gear_forward", "gear_reverse", "icon_back", "icon_share", "icon_rate", "icon_video"}) {
    ASSERT_TRUE(a.has(n)) << n;
    const SpriteInfo& s = a.find(n);
    int opaque = 0;
    for (int y = s.y; y < s.y + s.h; ++y)
      for (int x = s.x; x < s.x + s.w; ++x)
        if (a.pixels()[(size_t(y) * size_t(a.width()) + size_t(x)) * 4 + 3] > 200) ++opaque;
    EXPECT_GT(opaque, s.w * s.h / 12) << n;
  }
  EXPECT_EQ(a.find("no_such_sprite").name, "rounded");
}

// Once the texture is made the atlas lets go of its pixels; asked for them again (the `sprite`
// command, a new GL context) it gives back the same pixels and levels.
TEST(SpriteAtlasTest, PixelsLetGoComeBackTheSame) {
  SpriteAtlas& a = SpriteAtlas::get();
  const std::vector<uint8_t> before = a.pixels();
  const SpriteAtlas::Levels levels = *a.takeTextureLevels();
  a.releasePixels();
  EXPECT_EQ(*a.takeTextureLevels(), levels);
  a.releasePixels();
  EXPECT_TRUE(a.pixels() == before);
}

// Painting passes over blocks of texels that lie wholly outside a shape; every sprite comes out
// as painting every texel makes it, at the atlas's size and at the desktop icons' other sizes.
TEST(SpriteAtlasTest, PassingOverEmptyBlocksPaintsEverySpriteAsPaintingEveryTexelDoes) {
  for (const std::string& n : SpriteAtlas::get().names())
    for (int size : {128, 48, 200}) {
      std::vector<uint8_t> fast = paintSprite(n, size), every = paintSprite(n, size, true);
      ASSERT_EQ(fast.size(), every.size());
      size_t differ = 0;
      for (size_t i = 0; i < fast.size(); ++i) differ += fast[i] != every[i];
      EXPECT_EQ(differ, 0u) << n << " at " << size;
    }
}

// The ground carries a picture: neighbouring pixels of a patch of grass differ, where the
// colours by height alone change smoothly; switching textures off gives the smooth ground back.
TEST_F(WorldRenderTest, TheGroundShowsTextureDetail) {
  auto roughness = [](const Picture& p) {
    double sum = 0;
    int n = 0;
    for (int y = 150; y < 250; y += 2)
      for (int x = 560; x < 720; ++x, ++n) sum += std::fabs(luminance(p.at(float(x), float(y))) - luminance(p.at(float(x + 1), float(y))));
    return sum / n;
  };
  Picture textured, plain;
  if (!shoot(textured)) GTEST_SKIP() << "no GL on this machine";
  Settings::set("render_textures", "false");
  ASSERT_TRUE(shoot(plain));
  Settings::set("render_textures", "true");
  double rough = roughness(textured), smooth = roughness(plain);
  EXPECT_GT(rough, 0.3) << rough;
  EXPECT_GT(rough, smooth * 3) << rough << " against " << smooth;
}

// Seen level from high above the ground, the sky just above the horizon is broken by the
// distant hills: the row crosses ridges and gaps, not one flat band of colour.
TEST_F(WorldRenderTest, TheHorizonShowsHillsAllRound) {
  GameObject* high = World::createObject("HighCamera");
  high->transform.setLocalPosition(Vec3(0, 80, 0));
  auto* cam = high->addComponent<Camera>();
  cam->depth = 5;
  cam->fieldOfView = 55;
  for (float yaw : {0.f, 120.f, 240.f}) {
    SCOPED_TRACE("looking at " + std::to_string(int(yaw)) + " degrees");
    high->transform.setLocalEulerAngles(Vec3(0, yaw, 0));
    ok("frames 1");
    Picture pic;
    if (!shoot(pic)) GTEST_SKIP() << "no GL on this machine";
    float lo = 255, hi = 0;
    for (int x = 0; x < pic.w; x += 4) {
      float l = luminance(pic.at(float(x), float(pic.h / 2 + 12)));
      lo = std::min(lo, l);
      hi = std::max(hi, l);
    }
    EXPECT_GT(hi - lo, 8) << "one flat band just above the horizon";
  }
  high->setActive(false);
}
