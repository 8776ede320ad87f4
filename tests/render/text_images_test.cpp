// Text images: a caption whose size keeps changing (a pulse, a pop-in) is drawn from a few held
// images, scaled, and once it rests from the image made at exactly its size; the images of a
// scene that is gone are let go at the next scene's first frame.
#include <cmath>
#include <set>

#include "platform/object.h"
#include "platform/render/font_library.h"
#include "platform/render/text.h"
#include "platform/render/ui_draw.h"
#include "platform/ui.h"
#include "platform/ui_system.h"
#include "platform/window.h"
#include "render/render_support.h"

namespace {
class TextImagesTest : public GameTest {
 protected:
  void SetUp() override {
    useRenderFixtures();
    startGame("UiWidgets");
    ok("frames 1");
    GameObject* c = World::createObject("CaptionCanvas");
    c->addComponent<Canvas>()->sortingOrder = 100;
    caption = World::createObject("Caption", c);
    auto* r = caption->addComponent<UIRect>();
    r->anchorMin = r->anchorMax = Vec2(0, 0);
    r->anchoredPosition = Vec2(1000, 150);
    r->sizeDelta = Vec2(300, 90);
    text = caption->addComponent<Text>();
    text->text = "Play now";
    text->fontSize = 48;
    text->bold = true;
    text->shadowColor = Color(0, 0, 0, 0.5f);
  }

  // The caption's text quad (its own, not its shadow's) in a draw list made now.
  struct Drawn {
    const TextImage* image = nullptr;
    Vec2 min{0}, max{0};
  };
  Drawn draw() {
    UILayout::update();
    UIDrawList list;
    buildUIDrawList(UILayout::elements(), list);
    const UIElement* e = UILayout::elementOf(caption);
    Vec2 centre = e ? (e->min + e->max) * 0.5f : Vec2(-100);
    Drawn d;
    for (const UIBatch& b : list.batches) {
      if (!b.text) continue;
      for (size_t i = b.first; i + 6 <= b.first + b.count; i += 6) {
        Vec2 lo(list.verts[i].x, list.verts[i].y), hi(list.verts[i + 2].x, list.verts[i + 2].y);
        if (glm::distance((lo + hi) * 0.5f, centre) < 3) d = {b.text, lo, hi};  // the shadow comes first
      }
    }
    return d;
  }

  GameObject* caption = nullptr;
  Text* text = nullptr;
};

TEST_F(TextImagesTest, AScaledCaptionReusesAFewImagesAndRestsOnTheOneMadeAtItsSize) {
  struct Case {
    const char* name;
    float (*scale)(int frame);  // over 120 frames, twice the same motion
    size_t mostImages;          // held images, with the shadow's, and the rest image
  };
  const Case cases[] = {
      {"pulse", [](int f) { return 1.f + 0.15f * std::sin(float(f) * 6.2832f / 60.f); }, 6},
      {"pop-in", [](int f) { return std::min(1.f, float(f % 60) / 20.f); }, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextCache::get().clear();
    text->drawn = {};
    caption->transform.setLocalScale(Vec3(1));
    const Drawn rest = draw();
    ASSERT_NE(rest.image, nullptr) << "no font";
    size_t afterFirst = 0;
    std::set<const TextImage*> seen;
    for (int f = 0; f < 120; ++f) {
      float s = c.scale(f);
      caption->transform.setLocalScale(Vec3(s, s, 1));
      Drawn d = draw();
      if (s > 0.05f) {
        ASSERT_NE(d.image, nullptr) << f;
        seen.insert(d.image);
        // Drawn at the size it is shown, whatever size its image was made at.
        Vec2 size = d.max - d.min, want = Vec2(float(rest.image->w), float(rest.image->h)) * s;
        EXPECT_NEAR(size.x, want.x, want.x * 0.12f + 2) << f;
        EXPECT_NEAR(size.y, want.y, want.y * 0.12f + 2) << f;
      }
      if (f == 59) afterFirst = TextCache::get().images();
    }
    EXPECT_EQ(TextCache::get().images(), afterFirst) << "the second time round adds no image";
    EXPECT_LE(TextCache::get().images(), c.mostImages);
    EXPECT_GE(seen.size(), 2u) << "the held images are scaled steps, not one stretched image";
    // At rest again it is drawn from the image a still caption has, at its exact size.
    caption->transform.setLocalScale(Vec3(1));
    Drawn d;
    for (int f = 0; f < 4; ++f) d = draw();
    EXPECT_EQ(d.image, rest.image);
    EXPECT_EQ(d.max - d.min, rest.max - rest.min);
  }
}

// The menu's many texts are not kept under the next scene.
TEST_F(TextImagesTest, TheTextsOfASceneThatIsGoneAreLetGoAtTheNextScenesFirstFrame) {
  ok("load Menu");
  ok("frames 2");
  if (cmd("screenshot " + dataDir_ + "/menu.png").find("no OpenGL") != std::string::npos) GTEST_SKIP() << "no GL";
  size_t menu = TextCache::get().images();
  ok("load RailTestTrack");
  ok("frames 2");
  ASSERT_EQ(cmd("screenshot " + dataDir_ + "/track.png"), "ok");
  size_t track = TextCache::get().images();
  ASSERT_EQ(cmd("screenshot " + dataDir_ + "/again.png"), "ok");
  EXPECT_EQ(TextCache::get().images(), track) << "what the new scene draws stays";
  EXPECT_LT(track, menu) << menu << " images in the menu, " << track << " after it";
}

// The font library is opened when the first text is drawn: one that cannot be loaded, or that
// lacks a function the texts use, leaves the texts out and says why, and the next library put in
// its place draws them again.
TEST(FontLibraryTest, WithoutAWorkingFontLibraryTextsAreLeftOutWithTheReason) {
  const struct {
    const char* file;
    const char* reason;
  } cases[] = {
      {"libno-such-font-library.so.0", "libno-such-font-library.so.0"},
      {"libz.so.1", "has no TTF_Init"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    FontLibrary::setFile(c.file);
    TextCache::get().reopenFonts();
    EXPECT_EQ(TextCache::get().image("Play", 24, false, 0, 1, 0), nullptr);
    std::string why;
    EXPECT_EQ(FontLibrary::get(&why), nullptr);
    EXPECT_NE(why.find("font library"), std::string::npos) << why;
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    FontLibrary::setFile("libSDL2_ttf-2.0.so.0");
    TextCache::get().reopenFonts();
    const TextImage* img = TextCache::get().image("Play", 24, false, 0, 1, 0);
    ASSERT_NE(img, nullptr);
    EXPECT_GT(img->w, 20);
    EXPECT_GT(img->h, 10);
  }
  // Opened on a worker (as a window does) it is the same library, waited for at the first text.
  FontLibrary::setFile("libSDL2_ttf-2.0.so.0");
  FontLibrary::openInBackground();
  TextCache::get().reopenFonts();
  EXPECT_NE(TextCache::get().image("Play", 24, true, 0, 1, 0), nullptr);
}
}  // namespace
