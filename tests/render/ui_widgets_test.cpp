// The slider and the scroll list: worked by press and drag, the mouse wheel, the keyboard focus
// and the gamepad, and the list showing only the rows that fit.
#include "platform/input.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "platform/ui_focus.h"
#include "platform/ui_system.h"
#include "render/render_support.h"

namespace {
class UiWidgetsTest : public GameTest {
 protected:
  void SetUp() override {
    useRenderFixtures();
    startGame("UiWidgets");
    ok("frames 1");
    volume = World::find("Canvas/Volume")->getComponent<Slider>();
    list = World::find("Canvas/List")->getComponent<ScrollList>();
  }
  void down(Vec2 p) { Input::pointerDown(0, p), ok("frames 1"); }
  void move(Vec2 p) { Input::pointerMove(0, p), ok("frames 1"); }
  void up(Vec2 p) { Input::pointerUp(0, p), ok("frames 1"); }
  void key(const std::string& k) { ok("key " + k + " down"), ok("key " + k + " up"); }
  bool laidOut(const std::string& row) { return UILayout::elementOf(World::find("Canvas/List/" + row)) != nullptr; }
  bool on(const std::string& row) { return World::find("Canvas/List/" + row)->getComponent<Toggle>()->isOn; }
  std::string focused() { return UIFocus::current() ? UIFocus::current()->gameObject()->name : ""; }
  Slider* volume = nullptr;
  ScrollList* list = nullptr;
};

TEST_F(UiWidgetsTest, ASliderFollowsThePressAndTheDragAndStepsWithTheFocus) {
  down({240, 560});  // a quarter along the track (140..540)
  EXPECT_NEAR(volume->value, 0.25f, 0.01f);
  EXPECT_TRUE(volume->dragging);
  move({500, 520});  // the drag may leave the track sideways
  EXPECT_NEAR(volume->value, 0.9f, 0.01f);
  move({900, 560});
  EXPECT_FLOAT_EQ(volume->value, 1.f) << "held at the end";
  up({900, 560});
  EXPECT_FALSE(volume->dragging);

  Slider* stuck = World::find("Canvas/Stuck")->getComponent<Slider>();
  down({500, 460});
  up({500, 460});
  EXPECT_FLOAT_EQ(stuck->value, 0.5f) << "a slider that is not interactable keeps its value";

  key("Tab");
  ASSERT_EQ(focused(), "Volume");
  key("Left");
  key("Left");
  EXPECT_NEAR(volume->value, 0.8f, 1e-4f);
  key("Pad Right");
  EXPECT_NEAR(volume->value, 0.9f, 1e-4f) << "the d-pad steps it as the arrow keys do";
}

TEST_F(UiWidgetsTest, AListShowsTheRowsThatFitAndScrollsByWheelDragAndBar) {
  EXPECT_TRUE(laidOut("Row3"));
  EXPECT_FALSE(laidOut("Row4")) << "four rows of 50 fit in 200";
  GameObject* bar = World::find("Canvas/ListBar");
  ASSERT_TRUE(bar->activeSelf());

  Input::pointerMove(0, {840, 300});
  Input::addWheel(-1);  // towards the player: further down the list
  ok("frames 2");
  EXPECT_EQ(list->first, 1);
  EXPECT_TRUE(laidOut("Row4"));
  EXPECT_FALSE(laidOut("Row0"));

  // A drag up by two rows scrolls two rows on, and the row it began on is not pressed.
  down({840, 287});
  move({840, 310});
  move({840, 387});
  up({840, 387});
  EXPECT_EQ(list->first, 3);
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(on("Row" + std::to_string(i))) << i;

  down({1010, 212});  // the bar's bottom: the end of the list
  up({1010, 212});
  EXPECT_EQ(list->first, 6);
  down({840, 387});  // the top row shown now
  up({840, 387});
  EXPECT_TRUE(on("Row6"));

  for (int i = 4; i < 10; ++i) World::find("Canvas/List/Row" + std::to_string(i))->setActive(false);
  ok("frames 1");
  EXPECT_EQ(list->first, 0) << "rows that all fit bring the list back to its top";
  EXPECT_FALSE(bar->activeSelf()) << "and the bar goes";
}

TEST_F(UiWidgetsTest, TheFocusWalksPastTheLastRowShownAndTheGamepadPressesIt) {
  key("Pad Down");  // nothing claims the gamepad here: its first move shows the focus
  ASSERT_EQ(focused(), "Volume");
  key("Pad Down");  // then moves it: the nearest widget below is the list's first row
  ASSERT_EQ(focused(), "Row0");
  for (int i = 0; i < 5; ++i) key("Down");
  ok("frames 1");
  EXPECT_EQ(focused(), "Row5");
  EXPECT_EQ(list->first, 2) << "scrolled just enough to show the focused row";
  key("Pad A");
  EXPECT_TRUE(on("Row5"));
  EXPECT_FALSE(Input::getKey("Pad A")) << "the press belongs to the widget, not to play";
  ok("key Pad A down");
  ok("key Pad A up");
  EXPECT_FALSE(on("Row5"));

  UIFocus::claimPad();  // a screen in play: the gamepad's A is the game's
  ok("key Pad A down");
  EXPECT_FALSE(on("Row5")) << "one claimed frame: the focus lets it be";
  EXPECT_TRUE(Input::getKey("Pad A"));
  ok("key Pad A up");
}
}  // namespace
