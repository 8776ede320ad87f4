// Every front-end screen fits the window: at each window shape every shown button lies on the
// screen and is the topmost thing at its centre, except the side modes' buttons under their locks.
#include <cmath>
#include <set>
#include <vector>

#include "platform/input.h"
#include "platform/object.h"
#include "platform/ui.h"
#include "platform/ui_system.h"
#include "support/game_fixture.h"

namespace {
class LayoutTest : public GameTest {};

struct Shape {
  int w, h;
};

TEST_F(LayoutTest, EveryShownButtonCanBeTappedAtEveryWindowShape) {
  const std::set<std::string> locked = {"GoMiniGameMode", "goToTrainManagerMode"};
  startGame("Menu");
  ok("pref set privacy int 1");
  for (const char* scene : {"Menu", "ModeSelection", "LevelSelection", "TrainSelection", "Level2", "HomeScene"}) {
    ok(std::string("load ") + scene);
    ok("seconds 0.8");
    for (Shape s : {Shape{800, 600}, Shape{1280, 720}, Shape{1920, 1080}, Shape{2560, 1080}, Shape{720, 1280},
                    Shape{480, 800}, Shape{800, 480}}) {
      Screen::width = s.w;
      Screen::height = s.h;
      UILayout::update();
      int checked = 0;
      for (Clickable* c : World::findObjectsOfType<Clickable>()) {
        if (locked.count(c->gameObject()->name)) continue;
        const UIElement* e = UILayout::elementOf(c->gameObject());
        ASSERT_NE(e, nullptr) << c->gameObject()->path();
        SCOPED_TRACE(std::string(scene) + " " + std::to_string(s.w) + "x" + std::to_string(s.h) + " " +
                     c->gameObject()->path());
        EXPECT_GE(e->min.x, 0);
        EXPECT_GE(e->min.y, 0);
        EXPECT_LE(e->max.x, float(s.w));
        EXPECT_LE(e->max.y, float(s.h));
        const UIElement* top = UILayout::hitTest((e->min + e->max) * 0.5f);
        EXPECT_EQ(UILayout::clickableOf(top), c) << "covered by " << (top ? top->object->path() : "nothing");
        ++checked;
      }
      EXPECT_GT(checked, 3) << scene;
    }
    Screen::width = 1280;
    Screen::height = 720;
  }
}
// A tall window lays the landscape screens out again: the title gets the top row to itself, the
// balances and the video button a second one, and the level buttons four larger columns; a wide
// window keeps one row. At every shape the top row's widgets keep clear of each other.
TEST_F(LayoutTest, TallWindowsGiveTheTopRowsTwoRowsAndTheLevelsFourColumns) {
  struct Screen_ {
    const char* scene;
    std::vector<const char*> top;
  } screens[] = {{"LevelSelection", {"OnBackClick", "rewardVideo", "Balance", "BarBalance"}},
                 {"TrainSelection", {"BTN_BACK", "TEX_COINS_PLUS", "Balance", "BarBalance", "BTN_FreeCoins"}}};
  startGame("Menu");
  ok("pref set privacy int 1");
  for (auto& sc : screens) {
    ok(std::string("load ") + sc.scene);
    ok("seconds 0.8");
    for (Shape s : {Shape{1280, 720}, Shape{800, 480}, Shape{2560, 1080}, Shape{720, 1280}, Shape{480, 800}}) {
      Screen::width = s.w;
      Screen::height = s.h;
      UILayout::update();
      SCOPED_TRACE(std::string(sc.scene) + " " + std::to_string(s.w) + "x" + std::to_string(s.h));
      std::vector<const UIElement*> row;
      for (const char* n : sc.top) {
        GameObject* o = World::find(n);
        ASSERT_TRUE(o) << n;
        row.push_back(UILayout::elementOf(o));
        ASSERT_TRUE(row.back()) << n;
      }
      for (size_t i = 0; i < row.size(); ++i)
        for (size_t j = i + 1; j < row.size(); ++j) {
          const UIElement *a = row[i], *b = row[j];
          bool apart = a->max.x + 4 <= b->min.x || b->max.x + 4 <= a->min.x || a->max.y + 4 <= b->min.y ||
                       b->max.y + 4 <= a->min.y;
          EXPECT_TRUE(apart) << sc.top[i] << " and " << sc.top[j];
        }
      const UIElement* title = UILayout::elementOf(World::find("Title"));
      const UIElement* balance = UILayout::elementOf(World::find("Balance"));
      ASSERT_TRUE(title && balance);
      if (s.h > s.w)
        EXPECT_GE(title->min.y, balance->max.y) << "the title has a row of its own";
      else
        EXPECT_LT(title->min.y, balance->max.y) << "one row in a wide window";
      if (std::string(sc.scene) == "LevelSelection") {
        std::set<int> columns;
        for (int n = 1; n <= 16; ++n) {
          const UIElement* e = UILayout::elementOf(World::find("LevelButton" + std::to_string(n)));
          ASSERT_TRUE(e);
          columns.insert(int(std::lround((e->min.x + e->max.x) * 0.5f)));
        }
        EXPECT_EQ(columns.size(), s.h > s.w ? 4u : 8u);
      }
    }
    Screen::width = 1280;
    Screen::height = 720;
  }
}

}  // namespace
