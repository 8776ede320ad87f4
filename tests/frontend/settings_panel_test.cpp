// The menu's settings panel: volumes heard at once, switches and key rows written to the user's
// settings file and read back at the next start.
#include "frontend/SettingsPanel.h"
#include <algorithm>
#include <filesystem>
#include <functional>

#include "app/app.h"
#include "platform/audio.h"
#include "platform/keys.h"
#include "platform/input.h"
#include "platform/ui.h"
#include "platform/ui_focus.h"
#include "platform/ui_system.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "support/game_fixture.h"

namespace {
class SettingsPanelTest : public GameTest {
 protected:
  SettingsPanel* openPanel() {
    startGame("Menu");
    ok("pref set privacy int 1");
    ok("load Menu");
    ok("seconds 0.5");
    ok("press Settings");
    ok("seconds 0.4");
    return World::find("Canvas/Settings")->getComponent<SettingsPanel>();
  }
  // The key cell of an action's row, or its gamepad cell.
  std::string row(const std::string& action, bool pad = false) {
    std::string cell = (pad ? "RebindPad_" : "Rebind_") + action;
    return World::find("Canvas/Settings/Panel/controlsList/Row_" + action + "/" + cell + "/Text")->getComponent<Text>()->text;
  }
};

TEST_F(SettingsPanelTest, ChoicesActAtOnceAndAreReadBackAtTheNextStart) {
  SettingsPanel* p = openPanel();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(row("brake"), "Space");
  EXPECT_EQ(row("brake", true), "A");
  EXPECT_TRUE(p->remindersToggle->isOn);
  p->musicSlider->setValue(0.25f);
  EXPECT_FLOAT_EQ(Audio::musicVolume, 0.25f) << "heard at once";
  p->effectsSlider->setValue(0.5f);
  ok("press remindersToggle");
  EXPECT_FALSE(Settings::getBool("reminders_enabled", true));
  ok("press colourBlindToggle");
  EXPECT_TRUE(Settings::getBool("colour_blind_aid"));
  ok("press Quality_low");
  EXPECT_EQ(Settings::get("render_shadows"), "off");
  EXPECT_EQ(Settings::get("render_draw_distance"), "0.6");
  EXPECT_EQ(Settings::get("render_scale"), "0.4");
  ok("press Quality_high");
  EXPECT_EQ(Settings::get("render_shadows"), "high");
  EXPECT_EQ(Settings::get("render_scale"), "1.0");
  EXPECT_EQ(Settings::get("graphics_quality"), "high");

  ok("press Rebind_brake");
  EXPECT_EQ(row("brake"), "press a key");
  ok("key B down");
  ok("key B up");
  EXPECT_EQ(row("brake"), "B");
  ok("press Rebind_horn");
  ok("key B down");
  ok("key B up");
  EXPECT_EQ(KeyBindings::keyOf("horn"), "H") << "a key another action uses is refused";
  EXPECT_NE(p->controlsStatus->text.find("already bound"), std::string::npos);
  ok("press Rebind_camera");
  ok("key Escape down");
  ok("key Escape up");
  EXPECT_EQ(KeyBindings::keyOf("camera"), "C") << "Escape keeps the old key";
  EXPECT_TRUE(World::find("Canvas/Settings")) << "and only ends the wait: the panel stays open";
  EXPECT_EQ(row("camera"), "C");

  // Gamepad buttons: the same, in the [pad] table; B (the back key) keeps the old one.
  ok("press RebindPad_horn");
  EXPECT_EQ(row("horn", true), "press a button");
  ok("key H down");
  ok("key H up");
  EXPECT_EQ(row("horn", true), "press a button") << "a key is no gamepad button";
  ok("key Pad Y down");
  ok("key Pad Y up");
  EXPECT_EQ(KeyBindings::padOf("horn"), "Pad X") << "Y changes the camera";
  ok("press RebindPad_horn");
  ok("key Pad Start down");
  ok("key Pad Start up");
  EXPECT_EQ(KeyBindings::padOf("horn"), "Pad Start");
  EXPECT_EQ(row("horn", true), "Start");
  ok("press RebindPad_brake");
  ok("key Pad B down");
  ok("key Pad B up");
  EXPECT_EQ(KeyBindings::padOf("brake"), "Pad A");
  EXPECT_TRUE(World::find("Canvas/Settings"));
  ok("press CloseSettings");

  App::shutdown();
  startGame("Menu", dataDir_);
  EXPECT_FLOAT_EQ(Audio::musicVolume, 0.25f);
  EXPECT_FLOAT_EQ(Audio::effectsVolume, 0.5f);
  EXPECT_FALSE(Settings::getBool("reminders_enabled", true));
  EXPECT_EQ(KeyBindings::keyOf("brake"), "B");
  EXPECT_EQ(KeyBindings::padOf("horn"), "Pad Start");
  EXPECT_TRUE(Settings::getBool("colour_blind_aid"));
  EXPECT_EQ(Settings::get("render_shadows"), "high");
  ok("press Settings");
  ok("seconds 0.4");
  ok("press ResetKeys");
  EXPECT_EQ(KeyBindings::keyOf("brake"), "Space");
  EXPECT_EQ(KeyBindings::padOf("horn"), "Pad X");
  EXPECT_EQ(row("brake"), "Space");
}
}  // namespace

namespace {
TEST_F(SettingsPanelTest, AResetOfAllProgressAsksFirstAndKeepsTheOldStoreAside) {
  openPanel();
  ok("pref set totalCoins int 5000");
  auto asideFiles = [&] {
    int n = 0;
    for (auto& e : std::filesystem::directory_iterator(dataDir_))
      if (e.path().filename().string().find("progress.db.reset-") == 0) ++n;
    return n;
  };
  ok("press ResetProgress");
  EXPECT_TRUE(World::find("Canvas/Settings/Panel/ResetConfirm"));
  ok("press CancelReset");
  EXPECT_EQ(cmd("pref get totalCoins"), "ok int 5000");
  EXPECT_EQ(asideFiles(), 0);

  ok("press ResetProgress");
  ok("press ConfirmReset");
  ok("frames 2");
  EXPECT_EQ(asideFiles(), 1);
  EXPECT_NE(cmd("pref get totalCoins"), "ok int 5000");
  EXPECT_EQ(World::activeSceneName(), World::buildList().scenes[1]);
}
}  // namespace

namespace {
// Tab until the named widget has the focus; false when a whole round never reaches it.
bool tabTo(GameTest& t, const std::string& name, std::function<std::string(const std::string&)> cmd) {
  for (int i = 0; i < 40; ++i) {
    cmd("key Tab down");
    cmd("key Tab up");
    if (Clickable* c = UIFocus::current(); c && c->gameObject()->name == name) return true;
  }
  return false;
}

TEST_F(SettingsPanelTest, TheKeyboardAloneOpensThePanelAndWorksItsSlider) {
  startGame("Menu");
  ok("pref set privacy int 1");
  ok("load Menu");
  ok("seconds 0.5");
  EXPECT_EQ(UIFocus::current(), nullptr) << "no focus shows before Tab";
  auto run = [&](const std::string& l) { return cmd(l); };
  ASSERT_TRUE(tabTo(*this, "SettingsButton", run));
  ok("key Return down");
  ok("key Return up");
  ok("seconds 0.4");
  ASSERT_TRUE(World::find("Canvas/Settings"));
  ASSERT_TRUE(tabTo(*this, "musicSlider", run)) << "the panel's widgets take the focus, not the menu under it";
  float before = Audio::musicVolume;
  ok("key Left down");
  ok("key Left up");
  EXPECT_NEAR(Audio::musicVolume, before - 0.1f, 0.01f);
  ok("key Down down");
  ok("key Down up");
  EXPECT_EQ(UIFocus::current()->gameObject()->name, "effectsSlider") << "Down moves to the widget below";

  // Return on a key cell waits for the next key; the Return that pressed it is not taken for it.
  ASSERT_TRUE(tabTo(*this, "Rebind_horn", run));
  ok("key Return down");
  ok("key Return up");
  EXPECT_EQ(row("horn"), "press a key");
  ok("key J down");
  ok("key J up");
  EXPECT_EQ(KeyBindings::keyOf("horn"), "J");
}

// Every action of every mode has its row, in a list that scrolls to the focused one.
TEST_F(SettingsPanelTest, TheGamepadAloneReachesEveryRowAndRebindsAButton) {
  openPanel();
  for (const KeyAction& a : KeyBindings::actions())
    EXPECT_TRUE(World::find("Canvas/Settings/Panel/controlsList/Row_" + a.name)) << a.name;
  for (const char* a : {"truck_throttle", "truck_horn", "signal_flip", "puzzle_move_up"})
    EXPECT_TRUE(KeyBindings::find(a)) << a;
  ScrollList* list = World::find("Canvas/Settings/Panel/controlsList")->getComponent<ScrollList>();
  ASSERT_LT(list->visibleRows(), int(list->rows().size())) << "the list is longer than it shows";

  ok("key Pad Down down");  // the first gamepad move shows the focus
  ok("key Pad Down up");
  ASSERT_NE(UIFocus::current(), nullptr);
  // Over to the controls column (a slider takes left and right for itself, so down past it first),
  // then down the list with the stick to its last row.
  auto focused = [] { return UIFocus::current() ? UIFocus::current()->gameObject()->name : std::string(); };
  for (int i = 0; i < 12 && focused().rfind("Rebind", 0) != 0; ++i) {
    const char* k = dynamic_cast<Slider*>(UIFocus::current()) ? "Pad Down" : "Pad Right";
    ok(std::string("key ") + k + " down");
    ok(std::string("key ") + k + " up");
  }
  ASSERT_EQ(focused().rfind("Rebind_", 0), 0u) << focused();
  std::string last = "Rebind_" + KeyBindings::actions().back().name;
  for (int i = 0; i < 80 && focused() != last; ++i) {
    ok("axis Vertical -1");
    ok("axis Vertical 0");
  }
  ASSERT_EQ(UIFocus::current()->gameObject()->name, last);
  EXPECT_EQ(list->first, list->maxFirst()) << "scrolled to the end";
  ok("key Pad Right down");  // the row's gamepad cell
  ok("key Pad Right up");
  std::string action = KeyBindings::actions().back().name;
  ASSERT_EQ(UIFocus::current()->gameObject()->name, "RebindPad_" + action);
  ok("key Pad A down");
  ok("key Pad A up");
  EXPECT_EQ(row(action, true), "press a button") << "A pressed the cell and was not taken as the new button";
  ok("key Pad Start down");
  ok("key Pad Start up");
  EXPECT_EQ(KeyBindings::padOf(action), "Pad Start");
}
}  // namespace

namespace {
// The gamepad's down walks the column of volumes and switches: each switch, drawn at the right
// end of the sliders' width, is in line with them and not passed over for a button whose centre
// lines up with theirs.
TEST_F(SettingsPanelTest, TheGamepadsDownWalksEverySwitchOfTheLeftColumn) {
  openPanel();
  std::vector<std::string> switches;
  for (Toggle* t : World::findObjectsOfType<Toggle>())
    if (t->gameObject()->path().rfind("Canvas/Settings/", 0) == 0) switches.push_back(t->gameObject()->name);
  ASSERT_GE(switches.size(), 3u);
  std::vector<std::string> seen;
  for (int i = 0; i < 12; ++i) {
    ok("key Pad Down down");
    ok("key Pad Down up");
    if (Clickable* c = UIFocus::current()) seen.push_back(c->gameObject()->name);
  }
  for (const std::string& name : switches)
    EXPECT_NE(std::find(seen.begin(), seen.end(), name), seen.end()) << name;
}
}  // namespace

namespace {
// Wide and tall, every widget of the panel (the list's rows shown) lies on the screen and is the
// topmost thing at its centre.
TEST_F(SettingsPanelTest, EveryWidgetOfThePanelCanBeReachedAtEveryWindowShape) {
  openPanel();
  for (auto [w, h] : {std::pair{1280, 720}, {800, 480}, {720, 1280}, {480, 800}}) {
    Screen::width = w;
    Screen::height = h;
    UILayout::update();
    int checked = 0;
    for (Clickable* c : World::findObjectsOfType<Clickable>()) {
      if (c->gameObject()->path().rfind("Canvas/Settings/", 0) != 0) continue;
      const UIElement* e = UILayout::elementOf(c->gameObject());
      if (!e) continue;  // a row scrolled out of the list
      SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " " + c->gameObject()->path());
      EXPECT_GE(e->min.x, 0);
      EXPECT_GE(e->min.y, 0);
      EXPECT_LE(e->max.x, float(w));
      EXPECT_LE(e->max.y, float(h));
      EXPECT_TRUE(UILayout::reachable(c));
      ++checked;
    }
    EXPECT_GT(checked, 20);
  }
  Screen::width = 1280;
  Screen::height = 720;
}
}  // namespace
