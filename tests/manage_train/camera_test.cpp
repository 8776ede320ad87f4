// The level camera frames the whole track network inside the window, below the banner advert
// and clear of the overlay's top and bottom strips, for every window shape.
#include "manage_train/AI_Spawn.h"
#include "manage_train/ManageTrainCamera.h"
#include "manage_train/manage_train_fixture.h"
#include "platform/ads.h"
#include "platform/input.h"
#include "platform/physics/physics3d.h"
#include "platform/render.h"
#include "platform/ui_system.h"

TEST_F(ManageTrainTest, TheNetworkStaysClearOfTheBannerAndTheOverlayAtEveryWindowShape) {
  struct Size {
    int w, h;
  };
  startLevel(1);
  for (int level : {1, 8, 15}) {
    ok("load ManageTrain_Level" + std::to_string(level));
    auto* mc = World::findObjectOfType<ManageTrainCamera>();
    ASSERT_NE(mc, nullptr);
    auto* cam = mc->gameObject()->getComponent<Camera>();
    for (bool banner : {false, true}) {
      if (banner)
        Ads::loadBanner(BannerPosition::Top);
      else
        Ads::hideBanner();
      ASSERT_EQ(Ads::bannerShown(), banner);
      for (Size s : {Size{1280, 720}, Size{800, 480}, Size{720, 1280}, Size{2560, 1080}}) {
        SCOPED_TRACE("level " + std::to_string(level) + " at " + std::to_string(s.w) + "x" + std::to_string(s.h) +
                     (banner ? " under a banner" : ""));
        Screen::width = s.w;
        Screen::height = s.h;
        ok("frames 1");
        float h = float(s.h);
        float bannerPx = banner ? UILayout::bannerHeight(float(s.w), h) : 0.f;
        float canvas = h - bannerPx;  // the overlay is laid out below the banner
        float top = h - bannerPx - mc->topBand * canvas, bottom = mc->bottomBand * canvas;
        for (float y : {0.f, mc->height})
          for (float sx : {-1.f, 1.f})
            for (float sz : {-1.f, 1.f}) {
              Vec2 p = cam->worldToScreenPoint(mc->centre + Vec3(sx * mc->extent.x, y, sz * mc->extent.y));
              EXPECT_GE(p.x, 0.f);
              EXPECT_LE(p.x, float(s.w));
              EXPECT_GE(p.y, bottom - 0.5f) << "into the bottom strip";
              EXPECT_LE(p.y, top + 0.5f) << "under the top strip or the banner";
            }
      }
    }
  }
}

// In a tall window a square network would leave bands of empty ground above and below it: the
// camera looks down more steeply there, so the network takes at least half the band's height.
TEST_F(ManageTrainTest, ATallWindowShowsTheNetworkTallerThanAWideOneWould) {
  startLevel(1);
  Ads::hideBanner();
  for (int level : {4, 7, 13}) {
    ok("load ManageTrain_Level" + std::to_string(level));
    auto* mc = World::findObjectOfType<ManageTrainCamera>();
    ASSERT_NE(mc, nullptr);
    auto* cam = mc->gameObject()->getComponent<Camera>();
    Screen::width = 720;
    Screen::height = 1280;
    ok("frames 1");
    float lo = 1e9f, hi = -1e9f;
    for (float sx : {-1.f, 1.f})
      for (float sz : {-1.f, 1.f}) {
        Vec2 p = cam->worldToScreenPoint(mc->centre + Vec3(sx * mc->extent.x, 0, sz * mc->extent.y));
        lo = std::min(lo, p.y), hi = std::max(hi, p.y);
      }
    float band = 1280.f * (1 - mc->topBand - mc->bottomBand);
    EXPECT_GT((hi - lo) / band, 0.5f) << "level " << level;
  }
}

// The field lies two centimetres over the ground. From however far the camera stands (farthest
// in a tall window), the depth buffer tells the two apart at the network's far corners, so the
// ground never flickers through the field in stripes.
TEST_F(ManageTrainTest, TheDepthBufferTellsTheFieldFromTheGroundAtEveryWindowShape) {
  startLevel(1);
  Ads::hideBanner();
  for (int level : {1, 8, 15}) {
    ok("load ManageTrain_Level" + std::to_string(level));
    auto* mc = World::findObjectOfType<ManageTrainCamera>();
    ASSERT_NE(mc, nullptr);
    auto* cam = mc->gameObject()->getComponent<Camera>();
    float lift = World::find("Field")->transform.position().y - World::find("Ground")->transform.position().y;
    ASSERT_GT(lift, 0.f);
    for (Vec2 s : {Vec2(1280, 720), Vec2(720, 1280), Vec2(2560, 1080)}) {
      SCOPED_TRACE("level " + std::to_string(level) + " at " + std::to_string(int(s.x)) + "x" + std::to_string(int(s.y)));
      Screen::width = int(s.x);
      Screen::height = int(s.y);
      ok("frames 1");
      Vec3 eye = cam->transform().position(), ahead = cam->transform().forward();
      float n = cam->nearClipPlane, f = cam->farClipPlane, far = 0;
      for (float sx : {-1.f, 1.f})
        for (float sz : {-1.f, 1.f})
          far = std::max(far, glm::dot(mc->centre + Vec3(sx * mc->extent.x, 0, sz * mc->extent.y) - eye, ahead));
      // One step of a 24-bit depth buffer, in metres, at that depth.
      float step = far * far * (f - n) / (f * n) / float(1 << 24);
      EXPECT_LT(step * 4, lift);
    }
  }
}

// A large network is seen from farther off: its cars are drawn larger across (not longer), and
// their colliders, on which every timing of the level rests, stay as in the first level.
TEST_F(ManageTrainTest, ALargeNetworksCarsAreDrawnLargerAcrossWithTheirCollidersAsTheyWere) {
  struct Car {
    Vec3 hood{0}, box{0};
    float length = 0;
  };
  auto firstEngine = [&]() {
    Car c;
    for (int i = 0; i < 600 && c.length == 0; ++i) {
      ok("frames 1");
      for (GameObject* o : World::allObjects(false))
        if (o->name == "TrainEngine" && o->findChild("Hood")) {
          c.hood = o->findChild("Hood")->transform.localScale();
          c.box = o->getComponent<BoxCollider>()->size;
          c.length = c.box.z;
          break;
        }
    }
    return c;
  };
  startLevel(1);
  Car small = firstEngine();
  ok("load ManageTrain_Level15");
  float k = World::find("Spawns/Spawn1")->getComponent<AI_Spawn>()->carScale;
  ASSERT_GT(k, 1.2f);
  Car large = firstEngine();
  ASSERT_GT(small.length, 0.f);
  ASSERT_GT(large.length, 0.f);
  EXPECT_NEAR(large.hood.x, small.hood.x * k, 1e-4f);
  EXPECT_NEAR(large.hood.y, small.hood.y * k, 1e-4f);
  EXPECT_EQ(large.hood.z, small.hood.z);
  EXPECT_EQ(large.box, small.box);
}
