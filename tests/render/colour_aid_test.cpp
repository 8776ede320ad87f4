// The colour-blind aid seen on a signal: with the aid on, a bar across the red lamp and an
// upright one on the green lamp, so that the two differ in shape as well as colour; with it off,
// plain lamps.
#include "driving/SignalManager.h"
#include "platform/colour_aid.h"
#include "platform/object.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "render/render_support.h"

namespace {
class ColourAidTest : public ScreenshotTest {
 protected:
  // Puts the main camera 3 m in front of a lamp, looking at it; nothing else moves the camera.
  Vec2 faceLamp(GameObject* signal, GameObject* lamp) {
    Camera* cam = Camera::main();
    for (auto& c : cam->gameObject()->components())
      if (c.get() != cam) c->setEnabled(false);
    Vec3 at = lamp->transform.position();
    Vec3 front = signal->transform.rotation() * Vec3(0, 0, -3);
    cam->transform().setPosition(at + front);
    cam->transform().lookAt(at);
    ok("frames 2");
    return cam->worldToScreenPoint(at);
  }
  static bool reddish(const uint8_t* p) { return p[0] > 150 && p[1] < 110 && p[2] < 110; }
  static bool greenish(const uint8_t* p) { return p[1] > 150 && p[0] < 110 && p[2] < 150; }
  static bool whitish(const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; }
};

TEST_F(ColourAidTest, SignalLampsDifferInShapeWithTheAidOn) {
  startGame();
  ok("load Level4");
  ok("frames 5");
  GameObject* signal = World::find("Signal1");
  ASSERT_TRUE(signal);
  auto* manager = signal->getComponent<SignalManager>();
  GameObject* red = signal->findChild("Red");
  GameObject* green = signal->findChild("Green");
  // A lamp is 0.55 m wide: at 3 m it spans some 70 px of a 720-px window; its bar some 18 px.
  const float off = 22;

  Settings::set("colour_blind_aid", "false");
  Vec2 c = faceLamp(signal, red);
  Picture plainRed, markedRed, plainGreen, markedGreen;
  if (!shoot(plainRed)) GTEST_SKIP() << "no GL on this machine";
  Settings::set("colour_blind_aid", "true");
  ok("frames 1");
  ASSERT_TRUE(shoot(markedRed));
  manager->ShowGreen();
  c = faceLamp(signal, green);
  ASSERT_TRUE(shoot(markedGreen));
  Settings::set("colour_blind_aid", "false");
  ok("frames 1");
  ASSERT_TRUE(shoot(plainGreen));

  EXPECT_TRUE(reddish(plainRed.at(c.x, c.y)));
  EXPECT_TRUE(whitish(markedRed.at(c.x, c.y))) << "a bar across the red lamp";
  EXPECT_TRUE(whitish(markedRed.at(c.x + off, c.y))) << "that runs across";
  EXPECT_TRUE(reddish(markedRed.at(c.x, c.y + off))) << "and not up";

  EXPECT_TRUE(greenish(plainGreen.at(c.x, c.y)));
  EXPECT_TRUE(whitish(markedGreen.at(c.x, c.y))) << "an upright bar on the green lamp";
  EXPECT_TRUE(whitish(markedGreen.at(c.x, c.y + off))) << "that runs up";
  EXPECT_TRUE(greenish(markedGreen.at(c.x + off, c.y))) << "and not across";
  Settings::set("colour_blind_aid", "true");
  ok("frames 1");
  EXPECT_FALSE(red->activeInHierarchy() && red->findChild("Mark")->activeInHierarchy()) << "the red lamp is out";
  EXPECT_TRUE(green->findChild("Mark")->activeInHierarchy());
}
}  // namespace
