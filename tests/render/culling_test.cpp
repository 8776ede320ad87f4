// Culling and unblended opaque UI leave the picture as it was: the largest driving level from
// several cameras and the menus over their 3D scenes, each drawn with culling and without, are
// the same to the pixel, while culling really draws less.
#include <tuple>

#include "platform/frame_stats.h"
#include "platform/render.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "platform/window.h"
#include "render/render_support.h"

namespace {
class CullingTest : public GameTest {
 protected:
  void TearDown() override {
    Window::setCulling(true);
    GameTest::TearDown();
  }
  // Draws the frame with and without culling; returns the triangles of each.
  std::pair<int64_t, int64_t> compare(const std::string& what) {
    std::string a = dataDir_ + "/culled.png", b = dataDir_ + "/all.png";
    Window::setCulling(true);
    std::string r = cmd("screenshot " + a);
    if (r.find("no OpenGL") != std::string::npos) return {-1, -1};
    EXPECT_EQ(r, "ok");
    int64_t culled = FrameStats::summary(1).triangles;
    Window::setCulling(false);
    EXPECT_EQ(cmd("screenshot " + b), "ok");
    int64_t all = FrameStats::summary(1).triangles;
    Window::setCulling(true);
    Picture pa, pb;
    EXPECT_TRUE(pa.load(a) && pb.load(b)) << what;
    EXPECT_EQ(pa.w, pb.w);
    size_t differ = 0;
    for (size_t i = 0; i < pa.rgba.size() && i < pb.rgba.size(); ++i) differ += pa.rgba[i] != pb.rgba[i];
    EXPECT_EQ(differ, 0u) << what << ": bytes that differ";
    return {culled, all};
  }
};
}  // namespace

TEST_F(CullingTest, TheLargestLevelLooksTheSameFromEveryCamera) {
  startGame("Level16");
  ok("frames 30");
  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  auto [culled, all] = compare("chase view");
  if (culled < 0) GTEST_SKIP() << "no GL on this machine";
  // Both leave out what lies beyond the fog; culling also leaves out what lies beside the view.
  EXPECT_LT(culled * 3, all * 2) << "much of what is nearer than the fog lies outside the chase view";
  // Looking along the line, across it and down on it from high above.
  Transform& t = cam->transform();
  Vec3 eye = t.position();
  for (auto [name, pos, euler] : {std::tuple{"along", eye + Vec3(0, 2, 0), Vec3(5, 0, 0)},
                                  std::tuple{"across", eye + Vec3(0, 8, 0), Vec3(15, 90, 0)},
                                  std::tuple{"above", eye + Vec3(0, 120, 0), Vec3(80, 0, 0)}}) {
    t.setPosition(pos);
    t.setEulerAngles(euler);
    compare(name);
  }
}

TEST_F(CullingTest, MenusOverTheirSceneLookTheSame) {
  startGame("Menu");
  for (const char* scene : {"Menu", "LevelSelection", "TrainSelection"}) {
    ASSERT_EQ(World::loadSceneNow(scene), "");
    ok("frames 90");
    if (compare(scene).first < 0) GTEST_SKIP() << "no GL on this machine";
  }
}

TEST_F(CullingTest, AMenuDrawnAgainOnlyWhereItChangedLooksAsIfDrawnWhole) {
  startGame("LevelSelection");
  // A text that changes its words and a widget that moves away: both where they were and where
  // they are now must be drawn again, and nothing else may change.
  for (const char* change : {"words", "moved"}) {
    ASSERT_EQ(World::loadSceneNow("LevelSelection"), "");
    ok("frames 30");
    std::string shot = dataDir_ + "/first.png";
    std::string r = cmd("screenshot " + shot);
    if (r.find("no OpenGL") != std::string::npos) GTEST_SKIP() << "no GL on this machine";
    ASSERT_EQ(r, "ok");
    ok("screenshot " + shot);
    EXPECT_EQ(FrameStats::summary(1).drawCalls, 0) << "an unchanged menu is not drawn again";
    Text* title = nullptr;
    for (Text* t : World::findObjectsOfType<Text>(false))
      if (t->isActiveAndEnabled() && t->text.size() > 8 && !title) title = t;
    ASSERT_NE(title, nullptr);
    if (std::string(change) == "words") title->text = "Go";
    else title->gameObject()->getComponent<UIRect>()->anchoredPosition += Vec2(-300, -250);
    ok("frames 1");
    compare(change);
  }
}

TEST_F(CullingTest, TheDrawDistanceLeavesOutWhatLiesBeyondIt) {
  startGame("Level16");
  ok("frames 30");
  std::string shot = dataDir_ + "/shot.png";
  std::string r = cmd("screenshot " + shot);
  if (r.find("no OpenGL") != std::string::npos) GTEST_SKIP() << "no GL on this machine";
  int64_t full = FrameStats::summary(1).triangles;
  Settings::choose("render_draw_distance", "0.2");
  ok("screenshot " + shot);
  int64_t near = FrameStats::summary(1).triangles;
  Settings::choose("render_draw_distance", "1");
  ok("screenshot " + shot);
  // Far things are cheap (stretches of line lay a strip in place of their sleepers, far ground
  // is coarse), but the rails, the ground and the dressing beyond the nearer fog still make a
  // share of the frame.
  EXPECT_LT(near * 10, full * 9) << "the line beyond the nearer fog is left out";
  EXPECT_EQ(FrameStats::summary(1).triangles, full) << "the whole reach draws all again";
}

// The meshes a scene drew go with it: the next scene's first frame keeps only what it draws
// itself, so that a small scene after the largest level does not hold the level's geometry.
TEST_F(CullingTest, TheMeshesOfASceneThatIsGoneAreLetGoAtTheNextScenesFirstFrame) {
  startGame("Level16");
  ok("frames 2");
  if (cmd("screenshot " + dataDir_ + "/level.png").find("no OpenGL") != std::string::npos) GTEST_SKIP() << "no GL";
  size_t level = Window::meshesKept();
  ok("load RailTestTrack");
  ok("frames 2");
  ASSERT_EQ(cmd("screenshot " + dataDir_ + "/track.png"), "ok");
  size_t track = Window::meshesKept();
  ASSERT_EQ(cmd("screenshot " + dataDir_ + "/again.png"), "ok");
  EXPECT_EQ(Window::meshesKept(), track) << "what the new scene draws stays";
  EXPECT_LT(track * 4, level) << level << " meshes in the level, " << track << " after it";
}

// A road's markings, lines of 15 cm, are drawn near a crossing and left out far from it, where
// they only flickered as lines of less than a pixel right across the view.
TEST_F(CullingTest, ARoadsMarkingsAreDrawnNearTheCrossingAndLeftOutFarFromIt) {
  startGame("Level8");
  ok("frames 30");
  std::string shot = dataDir_ + "/shot.png";
  if (cmd("screenshot " + shot).find("no OpenGL") != std::string::npos) GTEST_SKIP() << "no GL on this machine";
  std::vector<MeshRenderer*> paint;
  GameObject* crossing = World::find("Scenery/LevelCrossing1");
  ASSERT_NE(crossing, nullptr);
  for (GameObject* o : crossing->children())
    if (auto* m = o->getComponent<MeshRenderer>(); m && m->drawDistance > 0) paint.push_back(m);
  ASSERT_EQ(paint.size(), 20u) << "two edge lines and eight dashes each side";
  auto triangles = [&](bool markings) {
    for (MeshRenderer* m : paint) m->setEnabled(markings);
    ok("screenshot " + shot);
    return FrameStats::summary(1).triangles;
  };
  Transform& eye = Camera::main()->transform();
  Vec3 at = crossing->transform.position();
  ASSERT_GT(glm::length(at - eye.position()), 300.f) << "the crossing lies far ahead at the start";
  EXPECT_EQ(triangles(true), triangles(false));
  eye.setPosition(at + Vec3(0, 6, -40));
  EXPECT_GT(triangles(true), triangles(false));
}
