// Buttons show their state on every screen, drawn by the button widget itself: a held one sinks
// with what it carries, one that takes no presses fades with its icon and caption, and neither
// moves the place that takes a tap.
#include "platform/object.h"
#include "platform/render/ui_draw.h"
#include "platform/ui_system.h"
#include "render/render_support.h"

namespace {
// Lays out afresh before building, so a state set on a widget just before the call shows without
// running a frame. Each call returns its own list, which the test compares as snapshots.
UIDrawList drawn() {
  UILayout::update();
  UIDrawList list;
  buildUIDrawList(UILayout::elements(), list);
  return list;
}

// A batch covers first up to, but not including, first + count: with first 6 and count 6, vertices
// 6 to 11. An index in no batch counts as not text.
bool inTextBatch(const UIDrawList& l, size_t vertex) {
  for (const UIBatch& b : l.batches)
    if (vertex >= b.first && vertex < b.first + b.count) return b.text != nullptr;
  return false;
}

class UiStatesTest : public GameTest {};

TEST_F(UiStatesTest, AHeldButtonSinksWithItsCaptionAndADisabledOneFadesWithIt) {
  startGame("LevelSelection");
  ok("seconds 1");
  GameObject* o = World::find("LevelButton1");
  ASSERT_TRUE(o);
  auto* b = o->getComponent<Button>();
  const UIDrawList rest = drawn();
  const Vec2 hitMin = UILayout::elementOf(o)->min, hitMax = UILayout::elementOf(o)->max;

  b->pressed = true;
  const UIDrawList held = drawn();
  // The loop pairs vertices by index, so a difference in length must end the test before a read
  // past the end.
  ASSERT_EQ(held.verts.size(), rest.verts.size());
  int moved = 0;
  bool captionMoved = false;
  float depth = 0;
  for (size_t i = 0; i < rest.verts.size(); ++i) {
    float dx = held.verts[i].x - rest.verts[i].x, dy = held.verts[i].y - rest.verts[i].y;
    if (dx == 0 && dy == 0) continue;
    EXPECT_EQ(dx, 0) << "straight down";
    // The first vertex that moved sets the depth for the rest; if none moves, it stays 0 and the
    // check below zero fails.
    if (!moved) depth = dy;
    EXPECT_FLOAT_EQ(dy, depth) << "all by one amount";
    ++moved;
    captionMoved |= inTextBatch(held, i);
  }
  EXPECT_LT(depth, 0) << "down the screen (y runs up)";
  EXPECT_GE(moved, 12) << "its picture and its number";
  EXPECT_TRUE(captionMoved);
  EXPECT_EQ(UILayout::elementOf(o)->min, hitMin) << "the tap area stays";
  EXPECT_EQ(UILayout::elementOf(o)->max, hitMax);

  // Released first, so that sinking does not mix with the fade in the comparison with the rest
  // state.
  b->pressed = false;
  b->interactable = false;
  const UIDrawList off = drawn();
  ASSERT_EQ(off.verts.size(), rest.verts.size());
  int faded = 0;
  bool captionFaded = false;
  for (size_t i = 0; i < rest.verts.size(); ++i) {
    const UIVertex &a = rest.verts[i], &c = off.verts[i];
    EXPECT_EQ(a.x, c.x);
    if (a.r == c.r && a.g == c.g && a.b == c.b && a.a == c.a) continue;
    EXPECT_LE(c.a, a.a);
    EXPECT_LE(c.r + c.g + c.b, a.r + a.g + a.b);
    ++faded;
    captionFaded |= inTextBatch(off, i);
  }
  EXPECT_GE(faded, 12);
  EXPECT_TRUE(captionFaded) << "the number fades with the button";
}
}  // namespace
