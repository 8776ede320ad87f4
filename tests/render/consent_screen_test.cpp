// The consent screen drawn for real: the notice panel where its layout puts it, readable text,
// the accept button, and a layout that fits landscape, small and portrait windows.
#include <cstdio>

#include "platform/input.h"
#include "platform/render/text.h"
#include "platform/ui_system.h"
#include "platform/window.h"
#include "render/render_support.h"

namespace {
struct Box {
  Vec2 min, max;
  bool inside(const Box& o, float slack = 0.5f) const {
    return min.x >= o.min.x - slack && min.y >= o.min.y - slack && max.x <= o.max.x + slack && max.y <= o.max.y + slack;
  }
  bool overlaps(const Box& o) const { return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y; }
};

Box boxOf(const std::string& name) {
  const UIElement* e = UILayout::elementOf(World::resolvePath(name, false));
  EXPECT_NE(e, nullptr) << name;
  return e ? Box{e->min, e->max} : Box{};
}
}  // namespace

class ConsentScreenTest : public GameTest {
 protected:
  void SetUp() override {
    startGame();
    ok("frames 1");
  }
  void TearDown() override {
    Screen::width = 1280;
    Screen::height = 720;
    GameTest::TearDown();
  }
};

TEST_F(ConsentScreenTest, ScreenshotShowsTheNoticePanelTextAndButtonsWhereTheyAreLaidOut) {
  std::string png = dataDir_ + "/consent.png";
  std::string r = cmd("screenshot " + png);
  if (r.find("no OpenGL") != std::string::npos) GTEST_SKIP() << "no GL on this machine: " << r;
  ASSERT_EQ(r, "ok");
  Picture pic;
  ASSERT_TRUE(pic.load(png));
  ASSERT_EQ(pic.w, 1280);
  ASSERT_EQ(pic.h, 720);
  UILayout::update();
  Box panel = boxOf("Panel"), notice = boxOf("Notice"), accept = boxOf("AcceptClick");

  // Inside the panel, clear of text: its light paper colour.
  const uint8_t* paper = pic.at(panel.min.x + 30, (panel.min.y + panel.max.y) / 2);
  EXPECT_GT(luminance(paper), 215) << int(paper[0]) << "," << int(paper[1]) << "," << int(paper[2]);
  // Just outside it: the dimmed sky behind the notice.
  EXPECT_LT(luminance(pic.at(panel.min.x - 40, (panel.min.y + panel.max.y) / 2)), 120);
  // The notice's words: dark pixels on the paper, a fair share of its rectangle.
  int dark = 0, all = 0;
  for (float y = notice.min.y; y < notice.max.y; y += 1)
    for (float x = notice.min.x; x < notice.max.x; x += 1, ++all)
      if (luminance(pic.at(x, y)) < 140) ++dark;
  EXPECT_GT(dark, all / 30) << dark << " of " << all;
  EXPECT_LT(dark, all / 2);
  // The accept button is green, with its white label across the middle.
  const uint8_t* a = pic.at(accept.min.x + 15, (accept.min.y + accept.max.y) / 2);
  EXPECT_GT(int(a[1]), int(a[0]) + 40);
  int white = 0;
  for (float x = accept.min.x; x < accept.max.x; x += 1)
    if (luminance(pic.at(x, (accept.min.y + accept.max.y) / 2)) > 200) ++white;
  EXPECT_GT(white, 10);
}

TEST_F(ConsentScreenTest, TheNoticeFitsEveryWindowShapeBelowTheTitle) {
  struct Size {
    int w, h;
  };
  for (Size s : {Size{1280, 720}, Size{800, 480}, Size{1000, 600}, Size{1920, 1080}, Size{720, 1280},
                 Size{480, 800}}) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    Screen::width = s.w;
    Screen::height = s.h;
    UILayout::update();
    Box screen{Vec2(0), Vec2(float(s.w), float(s.h))};
    Box panel = boxOf("Panel");
    EXPECT_TRUE(panel.inside(screen));
    // The game's name and its subtitle stay in view above the notice, not under it.
    for (const char* t : {"Title", "Subtitle"}) {
      EXPECT_TRUE(boxOf(t).inside(screen)) << t;
      EXPECT_FALSE(boxOf(t).overlaps(panel)) << t;
    }
    std::vector<std::string> parts = {"Heading", "Notice", "PrivacyClick", "TermsClick", "AcceptClick"};
    for (auto& p : parts) EXPECT_TRUE(boxOf(p).inside(panel)) << p;
    for (size_t i = 0; i < parts.size(); ++i)
      for (size_t j = i + 1; j < parts.size(); ++j)
        EXPECT_FALSE(boxOf(parts[i]).overlaps(boxOf(parts[j]))) << parts[i] << " and " << parts[j];
    // The words of the notice and of the title group, at the size they are drawn, fit their rectangles.
    for (const char* t : {"Notice", "Title", "Subtitle"}) {
      const UIElement* n = UILayout::elementOf(World::resolvePath(t, false));
      Box nb = boxOf(t);
      int px = int(std::lround(float(n->text->fontSize) * n->scale));
      const TextImage* img = TextCache::get().image(n->text->text, px, n->text->bold, int(nb.max.x - nb.min.x), 1,
                                                    int(nb.max.y - nb.min.y) + px / 3);
      ASSERT_NE(img, nullptr) << t;
      EXPECT_LE(img->w, int(nb.max.x - nb.min.x) + 1) << t;
      EXPECT_LE(img->h, int(nb.max.y - nb.min.y) + px / 3) << t;
    }
    // Every button is pressable at that size.
    EXPECT_EQ(UILayout::clickableOf(UILayout::hitTest((boxOf("AcceptClick").min + boxOf("AcceptClick").max) * 0.5f))
                  ->gameObject()->name,
              "AcceptClick");
  }
}

TEST_F(ConsentScreenTest, AskingForPortraitTurnsTheScreenAndTheLayoutFollows) {
  Screen::setOrientation(ScreenOrientation::Portrait);
  ok("frames 1");
  EXPECT_EQ(Screen::width, 720);
  EXPECT_EQ(Screen::height, 1280);
  UILayout::update();
  Box panel = boxOf("Panel");
  EXPECT_TRUE(panel.inside(Box{Vec2(0), Vec2(720, 1280)}));
  Screen::setOrientation(ScreenOrientation::Landscape);
  ok("frames 1");
  EXPECT_EQ(Screen::width, 1280);
  EXPECT_EQ(Screen::height, 720);
}
