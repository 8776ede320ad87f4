// The garage camera: drags move the follow point within its limits, only from inside the
// touch band and only while dragging is on; the turntable and spinners turn.
#include "frontend/CenterBaseRotation.h"
#include "frontend/LoadingRotate.h"
#include "frontend/TrainSelectionCamera.h"
#include "platform/object.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/ui_system.h"
#include "support/game_fixture.h"

namespace {
class GarageCameraTest : public GameTest {
 protected:
  void SetUp() override {
    startGame("TrainSelection");
    ok("frames 2");
    // A fatal failure in SetUp keeps the test body from running, so the tests can use cam and its
    // target without checking.
    cam = World::findObjectOfType<TrainSelectionCamera>();
    ASSERT_NE(cam, nullptr);
    ASSERT_NE(cam->_Target, nullptr) << "the first train's follow point";
    start = cam->_Target->transform.localPosition();
  }
  Vec3 follow() const { return cam->_Target->transform.localPosition(); }
  TrainSelectionCamera* cam = nullptr;
  Vec3 start{0};
};

TEST_F(GarageCameraTest, TouchBandComesFromTheScreenSize) {
  // In the 1280 x 720 window the band leaves out an eighth at each side (160 and 1280 - 160) and a
  // tenth at top and bottom (72 and 720 - 72).
  EXPECT_FLOAT_EQ(cam->xTouchLowerPos, 160);
  EXPECT_FLOAT_EQ(cam->xTouchHigherPos, 1120);
  EXPECT_FLOAT_EQ(cam->yTouchLowerPos, 72);
  EXPECT_FLOAT_EQ(cam->yTouchHigherPos, 648);
  EXPECT_EQ(cmd("get TrainSelectionUI").substr(0, 11), "ok active=1");
}

TEST_F(GarageCameraTest, DragRightMovesTheFollowPointUpToTwoUnits) {
  // A hundred pixels move the point 2 units, 0.02 a pixel, which just reaches the limit. The same
  // drag again would make 4 without it.
  ok("drag 600 360 700 360 0.3");
  EXPECT_NEAR(follow().x, start.x + 2.f, 1e-4f);
  ok("drag 600 360 700 360 0.3");
  EXPECT_NEAR(follow().x, start.x + 2.f, 1e-4f) << "held at the limit";
  EXPECT_NEAR(follow().y, start.y, 1e-4f);
}

TEST_F(GarageCameraTest, DragUpLowersTheFollowPointNeverBelowZero) {
  // Screen y counts down from the top here, so 400 to 350 is a drag upwards, and its 50 pixels
  // take 1 unit off.
  ok("drag 640 400 640 350 0.2");
  EXPECT_NEAR(follow().y, start.y - 1.f, 1e-4f);
  ok("drag 640 620 640 10 0.3");
  ok("drag 640 620 640 10 0.3");
  EXPECT_FLOAT_EQ(follow().y, 0.f);
}

TEST_F(GarageCameraTest, DragsFromTheEdgesOrWithDraggingOffDoNothing) {
  // Both drags end inside the band but start outside it, at x 100 below 160 and at y 700 above
  // 648: the start decides.
  ok("drag 100 360 400 360 0.3");
  ok("drag 640 700 640 400 0.3");
  EXPECT_EQ(follow(), start);
  ok("set TrainSelectionHandler TrainSelectionHandler.isCamRotation false");
  ok("drag 600 360 700 300 0.3");
  EXPECT_EQ(follow(), start);
  ok("call TrainSelectionHandler TrainSelectionHandler.enableCameraTouched");
  // Fifty pixels give exactly 1 unit, so nothing of the refused drags was saved up.
  ok("drag 600 360 650 360 0.3");
  EXPECT_NEAR(follow().x, start.x + 1.f, 1e-4f);
}

TEST_F(GarageCameraTest, CameraGlidesToTheFollowPointAndTurntablesTurn) {
  Vec3 before = cam->transform().position();
  float gap = glm::length(cam->_Target->transform.position() - before);
  ok("seconds 2");
  EXPECT_LT(glm::length(cam->_Target->transform.position() - cam->transform().position()), gap * 0.1f);
  auto* base = World::findObjectOfType<CenterBaseRotation>();
  ASSERT_NE(base, nullptr);
  Quat q0 = base->transform().localRotation();
  ok("seconds 1");
  // The turn from q0 to now is measured as one angle, so it does not matter where the table stood
  // at the start.
  float turned = glm::degrees(glm::angle(base->transform().localRotation() * glm::inverse(q0)));
  EXPECT_NEAR(turned, 10.f, 0.5f);

  GameObject* icon = World::createObject("Spinner");
  icon->addComponent<LoadingRotate>();
  ok("seconds 0.5");
  // Half a second at 100 degrees turns it by -50, which reads as 360 - 50 = 310.
  EXPECT_NEAR(icon->transform.localEulerAngles().z, 310.f, 0.5f) << "clockwise, 100 degrees a second";
}
}  // namespace

// Between the arrows at the sides, below the balances at the top and above the price, at
// every turn of the table and in wide and tall windows alike.
TEST_F(GarageCameraTest, EveryTrainFitsItsTurntableAndTheViewAtEveryTurn) {
  auto* eye = cam->gameObject()->getComponent<Camera>();
  ASSERT_NE(eye, nullptr);
  for (Vec2 size : {Vec2(1280, 720), Vec2(720, 1280), Vec2(800, 480)}) {
    Screen::width = int(size.x);
    Screen::height = int(size.y);
    // The camera settles on its place for this window, looking at the train's middle.
    ok("seconds 4");
    // The rectangles read below have to belong to this window size.
    UILayout::update();
    const UIElement* arrow = UILayout::elementOf(World::find("TrainSelectionUI/rightArrow"));
    const UIElement* balance = UILayout::elementOf(World::find("TrainSelectionUI/Balance"));
    const UIElement* price = UILayout::elementOf(World::find("Price"));
    ASSERT_TRUE(arrow && balance && price);
    float rightEdge = arrow->min.x, leftEdge = size.x - arrow->min.x;  // the left arrow mirrors the right
    // y grows upwards here, so the balance's min.y is its lower edge and the price's max.y its
    // upper edge.
    float top = balance->min.y, bottom = price->max.y;
    for (int i = 0; i < 9; ++i) {
      GameObject* train = World::findIncludingInactive("trainNo" + std::to_string(i));
      ASSERT_NE(train, nullptr);
      train->setActive(true);
      GameObject* base = train->findChild("CenterBase");
      ASSERT_NE(base, nullptr);
      Vec3 hub = base->transform.position();
      // No frame runs inside this loop, so the table keeps the angle set here while it is
      // measured.
      for (int turn = 0; turn < 360; turn += 30) {
        base->transform.setLocalEulerAngles(Vec3(0, float(turn), 0));
        float reach = 0, left = 1e9f, right = -1e9f, low = 1e9f, high = -1e9f;
        for (GameObject* o : World::allObjects(true)) {
          auto* mesh = o->getComponent<MeshRenderer>();
          bool onModel = false;
          // A mesh belongs to the train when one of its ancestors is a "Model" directly under this
          // CenterBase. That keeps out the other trains and whatever else hangs on the base.
          for (GameObject* p = o->parent(); p && !onModel; p = p->parent()) onModel = p->name == "Model" && p->parent() == base;
          if (!mesh || !onModel) continue;
          Mat4 m = o->transform.worldMatrix();
          for (int c = 0; c < 8; ++c) {
            // Each bit of c picks the sign along one axis: c = 5 has bits 1 and 4 set and gives
            // +x, -y, +z.
            Vec3 corner((c & 1 ? 0.5f : -0.5f) * mesh->size.x, (c & 2 ? 0.5f : -0.5f) * mesh->size.y,
                        (c & 4 ? 0.5f : -0.5f) * mesh->size.z);
            Vec3 w = Vec3(m * Vec4(corner, 1));
            // Height is left out: the distance from the hub is measured on the ground, against
            // half of the 46 m.
            reach = std::max(reach, glm::length(Vec2(w.x - hub.x, w.z - hub.z)));
            Vec2 s = eye->worldToScreenPoint(w);
            left = std::min(left, s.x), right = std::max(right, s.x), low = std::min(low, s.y), high = std::max(high, s.y);
          }
        }
        std::string at = "train " + std::to_string(i) + " at " + std::to_string(turn) + " degrees in " +
                         std::to_string(int(size.x)) + "x" + std::to_string(int(size.y));
        EXPECT_LE(reach, 23.f) << at << " leaves the 46 m turntable";
        EXPECT_GT(left, leftEdge) << at << " runs under the left arrow";
        EXPECT_LT(right, rightEdge) << at << " runs under the right arrow";
        EXPECT_GT(low, bottom) << at << " runs under the price";
        EXPECT_LT(high, top) << at << " runs into the balances";
      }
      train->setActive(false);
    }
  }
}
