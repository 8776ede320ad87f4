// Every front-end screen fits the window: at each window shape every shown button lies on the
// screen and is the topmost thing at its centre, except the side modes' buttons under their locks.
#include <set>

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
}  // namespace
