// The follow camera: swipe region, height limits, view anchors; the camera selector.
#include "driving/Orbit.h"
#include "driving/cameraswitch.h"
#include "driving_fixture.h"
#include "platform/input.h"
#include "platform/render.h"

// Checks the Orbit camera by its own fields (height, distance, rot_offset, player) and by where
// its transform ends up. Input comes from console drags, from pointer calls or from
// tc->CameraCheck, and frames or seconds are then run so that the camera can react before it is
// read. The selector test builds its own small rig and needs no frames. The parameterized test at
// the end repeats the view checks with each train's own collider size.
class CamerasTest : public DrivingTest {};

TEST_F(CamerasTest, TheSwipeRegionLeavesTheScreenEdgesToTheButtons) {
  startLevel(2);
  Screen::width = 800;
  Screen::height = 480;
  // Start is called again because the region depends on the screen size that was just changed. At
  // 800 x 480 it gives 200, about 504.8, 96 and 400.
  Orbit::instance->Start();
  EXPECT_FLOAT_EQ(Orbit::instance->x_point, 200);
  EXPECT_NEAR(Orbit::instance->width_point, 800 - 800 / 2.71f, 1e-3);
  EXPECT_FLOAT_EQ(Orbit::instance->y_point, 96);
  EXPECT_FLOAT_EQ(Orbit::instance->height_point, 400);
  // x = 100 lies left of x_point = 200, so this touch must not count as a swipe.
  Input::pointerDown(0, Vec2(100, 240));  // over the left buttons
  ok("frames 1");
  EXPECT_FALSE(Orbit::instance->isScreenTouched);
  Input::pointerUp(0, Vec2(100, 240));
  ok("frames 1");
}

TEST_F(CamerasTest, ALongSwipeKeepsTheHeightWithinItsLimits) {
  startLevel(2);
  Orbit* o = Orbit::instance;
  EXPECT_FLOAT_EQ(o->height, 3.5f);
  EXPECT_FLOAT_EQ(o->distance, 10);
  // The height already stands at its lower limit of 3.5, so this drag tries to go below it; the
  // next one goes the other way, towards 10.
  ok("drag 640 500 640 150 1");  // upwards on screen: lowers the camera
  EXPECT_GE(o->height, 3.5f);
  ok("drag 640 150 640 500 1");
  ok("frames 30");
  EXPECT_LE(o->height, 10.f);
  EXPECT_GT(o->height, 3.5f);
  float heading = o->rot_offset.y;
  ok("drag 500 360 780 360 0.5");
  EXPECT_LT(o->rot_offset.y, heading) << "a swipe to the right turns the view";
  float glide = o->rot_offset.y;
  ok("frames 10");
  EXPECT_LT(o->rot_offset.y, glide) << "and the turn glides on after the finger stops";
}

TEST_F(CamerasTest, EachViewFollowsItsAnchorAndTheSideViewTurnsAtOnce) {
  startLevel(2);
  Orbit* o = Orbit::instance;
  ok("frames 5");
  EXPECT_EQ(o->player, o->startPos);
  ASSERT_NE(o->driverPos, nullptr);
  ASSERT_NE(o->topPos, nullptr);
  // Each call moves on one view: driver, side, then top. The frame after it lets Orbit take up the
  // new anchor.
  tc->CameraCheck();
  ok("frames 1");
  EXPECT_EQ(o->player, o->driverPos);
  tc->CameraCheck();
  ok("frames 1");
  EXPECT_EQ(o->player, o->sidePos);
  EXPECT_FLOAT_EQ(o->rot_offset.y, 15);
  tc->CameraCheck();
  // The top view needs seconds rather than one frame because its height approaches the target
  // gradually.
  ok("seconds 3");
  EXPECT_EQ(o->player, o->topPos);
  Vec3 cam = o->transform().position(), anchor = o->topPos->transform.position();
  EXPECT_NEAR(cam.y, anchor.y + o->height, 0.5f) << "the height settles at the anchor's plus `height`";
  Vec3 toAnchor = glm::normalize(anchor - cam);
  // A dot product of unit vectors above 0.999 means less than about 2.6 degrees off the anchor.
  EXPECT_GT(glm::dot(o->transform().forward(), toAnchor), 0.999f) << "the camera looks at its anchor";
}

TEST_F(CamerasTest, TheSelectorSwitchesOnExactlyOneCamera) {
  startLevel(2);
  GameObject* rig = World::createObject("Rig");
  auto* sel = rig->addComponent<cameraswitch>();
  for (int i = 0; i < 3; ++i)
    sel->cams.push_back(World::createObject("Cam" + std::to_string(i), rig)->addComponent<Camera>());
  // Index 0 is the main camera, so camOneMove selects index 1 and camTwoMove index 2.
  sel->camOneMove();
  EXPECT_EQ(std::vector<bool>({sel->cams[0]->enabled(), sel->cams[1]->enabled(), sel->cams[2]->enabled()}),
            std::vector<bool>({false, true, false}));
  sel->camTwoMove();
  EXPECT_TRUE(sel->cams[2]->enabled());
  sel->camMainMove();
  EXPECT_EQ(std::vector<bool>({sel->cams[0]->enabled(), sel->cams[1]->enabled(), sel->cams[2]->enabled()}),
            std::vector<bool>({true, false, false}));
}

// Every train, short or long, is seen from behind and above in the chase and top views: the
// camera rides behind the engine's tail, over its roof, and the whole engine is on the screen.
class ChaseViewTest : public DrivingTest, public ::testing::WithParamInterface<int> {};

TEST_P(ChaseViewTest, TheChaseAndTopViewsShowTheEngineFromBehindAndAbove) {
  startLevel(5, GetParam());
  tc->scrollbar->setValue(1);
  auto* box = tm->gameObject()->getComponent<BoxCollider>();
  ASSERT_NE(box, nullptr);
  Camera* cam = Orbit::instance->gameObject()->getComponent<Camera>();
  ASSERT_NE(cam, nullptr);
  // Steps of 3 visit views 0 and 3 alone. The inner loop ends because camCount cycles through all
  // four views.
  for (int view = 0; view < 4; view += 3) {
    while (tc->camCount != view) tc->CameraCheck();
    ok("seconds 3");
    Transform& t = tm->transform();
    Vec3 fwd = t.forward(), up(0, 1, 0);
    // Both lengths are measured from the engine's origin: half along its heading, roof upwards to
    // the top of the box.
    float half = box->size.z / 2, roof = box->center.y + box->size.y / 2;
    Vec3 eye = cam->transform().position();
    Vec3 tail = t.position() - fwd * half;
    SCOPED_TRACE("view " + std::to_string(view));
    // The projection on the heading is negative behind the tail, so this asks for more than one
    // unit of distance.
    EXPECT_LT(glm::dot(eye - tail, fwd), -1.f) << "behind the engine's tail";
    EXPECT_GT(glm::dot(eye - t.position(), up), roof + 2.f) << "above its roof";
    for (Vec3 p : {t.position() + fwd * half + up * roof, tail + up * roof, t.position() + fwd * half}) {
      Vec2 s = cam->worldToScreenPoint(p);
      EXPECT_TRUE(s.x > 0 && s.x < float(Screen::width) && s.y > 0 && s.y < float(Screen::height))
          << "engine point off the screen at " << s.x << "," << s.y;
    }
  }
}

// Range leaves out its end, so the trains are 0 to 8.
INSTANTIATE_TEST_SUITE_P(AllTrains, ChaseViewTest, ::testing::Range(0, 9));
