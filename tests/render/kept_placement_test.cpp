// The renderer keeps each mesh's key, geometry and placement from frame to frame. Whatever
// changes in the world between two frames, the second looks exactly as a frame drawn of the
// changed world from the start does.
#include <functional>
#include <string>
#include <vector>

#include "platform/render.h"
#include "render/render_support.h"

namespace {
// A group of parts under two levels of parents in front of the camera, a second parent
// elsewhere and a chain of nine objects.
struct Shapes {
  GameObject* top = nullptr;
  GameObject* mid = nullptr;
  GameObject* other = nullptr;
  GameObject* deepTop = nullptr;
  std::vector<MeshRenderer*> parts;  // three boxes (merged into one batch) and a sphere
};

Shapes makeShapes() {
  Shapes s;
  Camera* cam = Camera::main();
  Transform& eye = cam->transform();
  s.top = World::createObject("Top");
  s.top->transform.setLocalPosition(eye.position() + eye.forward() * 14.f);
  s.mid = World::createObject("Mid", s.top);
  s.mid->transform.setLocalPosition(Vec3(0, 1, 0));
  const char* meshes[] = {"box", "box", "box", "sphere"};
  for (int i = 0; i < 4; ++i) {
    GameObject* o = World::createObject("Part" + std::to_string(i), s.mid);
    o->transform.setLocalPosition(eye.right() * (float(i) - 1.5f) * 2.5f);
    auto* m = o->addComponent<MeshRenderer>();
    m->mesh = meshes[i];
    m->size = Vec3(1.6f);
    m->color = Color(0.9f, 0.2f + 0.2f * float(i), 0.1f, 1);
    s.parts.push_back(m);
  }
  s.other = World::createObject("Other");
  s.other->transform.setLocalPosition(eye.position() + eye.forward() * 22.f + eye.up() * 5.f);
  GameObject* p = s.deepTop = World::createObject("Deep0");
  p->transform.setLocalPosition(eye.position() + eye.forward() * 10.f - eye.up() * 3.f);
  for (int i = 1; i < 9; ++i) p = World::createObject("Deep" + std::to_string(i), p);
  auto* m = p->addComponent<MeshRenderer>();
  m->color = Color(0.1f, 0.3f, 0.9f, 1);
  return s;
}
}  // namespace

class KeptPlacementTest : public ScreenshotTest {
 protected:
  void SetUp() override {
    useRenderFixtures();
    startGame("RenderWorld");
    ok("frames 1");
  }
  // The clouds drift with the game's time: held still, two runs of the same world match.
  void load() {
    ASSERT_EQ(World::loadSceneNow("RenderWorld"), "");
    ok("timescale 0");
  }
};

TEST_F(KeptPlacementTest, AFrameAfterAChangeLooksAsIfTheWorldHadAlwaysBeenSo) {
  const std::vector<std::pair<const char*, std::function<void(Shapes&)>>> changes = {
      {"the top parent moves",
       [](Shapes& s) { s.top->transform.setLocalPosition(s.top->transform.localPosition() + Vec3(1.5f, 0.5f, 0)); }},
      {"the middle parent turns", [](Shapes& s) { s.mid->transform.setLocalEulerAngles(Vec3(0, 35, 10)); }},
      {"the top parent grows", [](Shapes& s) { s.top->transform.setLocalScale(Vec3(1.4f)); }},
      {"a part moves", [](Shapes& s) { s.parts[3]->transform().setLocalPosition(Vec3(0, -1.5f, 0)); }},
      {"a part moves to another parent", [](Shapes& s) { s.parts[1]->gameObject()->setParent(s.other); }},
      {"a part leaves its parent", [](Shapes& s) { s.parts[3]->gameObject()->setParent(nullptr); }},
      {"the middle parent moves to another parent", [](Shapes& s) { s.mid->setParent(s.other); }},
      {"a part's size changes", [](Shapes& s) { s.parts[0]->size = Vec3(3, 0.5f, 1); }},
      {"a part's shape changes", [](Shapes& s) { s.parts[2]->mesh = "cylinder"; }},
      {"a part's colour changes", [](Shapes& s) { s.parts[3]->color = Color(0.1f, 0.9f, 0.9f, 1); }},
      {"the middle parent is switched off", [](Shapes& s) { s.mid->setActive(false); }},
      {"a part's renderer is switched off", [](Shapes& s) { s.parts[0]->setEnabled(false); }},
      {"a part goes and a new one comes",
       [](Shapes& s) {
         World::destroy(s.parts[2]->gameObject());
         GameObject* o = World::createObject("New", s.mid);
         o->transform.setLocalPosition(Vec3(0, 2.5f, 0));
         o->addComponent<MeshRenderer>()->color = Color(1, 1, 0.2f, 1);
       }},
      {"the top of a deep chain moves",
       [](Shapes& s) {
         s.deepTop->transform.setLocalPosition(s.deepTop->transform.localPosition() + Vec3(0, 1.2f, 0));
       }},
  };
  for (const auto& [what, change] : changes) {
    load();
    Shapes kept = makeShapes();
    Picture before, after, fresh;
    if (!shoot(before)) GTEST_SKIP() << "no GL on this machine";
    change(kept);
    ok("frames 1");
    ASSERT_TRUE(shoot(after));
    // The same world built again and changed before it is first drawn.
    load();
    Shapes again = makeShapes();
    change(again);
    ok("frames 1");
    ASSERT_TRUE(shoot(fresh));
    ASSERT_EQ(after.rgba.size(), fresh.rgba.size());
    EXPECT_TRUE(before.rgba != after.rgba) << what << ": the change shows";
    size_t differ = 0;
    for (size_t i = 0; i < after.rgba.size(); ++i) differ += after.rgba[i] != fresh.rgba[i];
    EXPECT_EQ(differ, 0u) << what << ": bytes that differ from the world drawn changed";
  }
}
