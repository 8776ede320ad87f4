// The menu's settings panel: volumes heard at once, switches and key rows written to the user's
// settings file and read back at the next start.
#include "frontend/SettingsPanel.h"
#include <filesystem>
#include <functional>

#include "app/app.h"
#include "platform/audio.h"
#include "platform/keys.h"
#include "platform/ui_focus.h"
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
  std::string row(const std::string& action) {
    return World::find("Canvas/Settings/Panel/controlsList/Rebind_" + action + "/Text")->getComponent<Text>()->text;
  }
};

TEST_F(SettingsPanelTest, ChoicesActAtOnceAndAreReadBackAtTheNextStart) {
  SettingsPanel* p = openPanel();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(row("brake"), "Brake:  Space");
  EXPECT_TRUE(p->remindersToggle->isOn);
  p->musicSlider->setValue(0.25f);
  EXPECT_FLOAT_EQ(Audio::musicVolume, 0.25f) << "heard at once";
  p->effectsSlider->setValue(0.5f);
  ok("press remindersToggle");
  EXPECT_FALSE(Settings::getBool("reminders_enabled", true));

  ok("press Rebind_brake");
  EXPECT_EQ(row("brake"), "Brake:  press a key");
  ok("key B down");
  ok("key B up");
  EXPECT_EQ(row("brake"), "Brake:  B");
  ok("press Rebind_horn");
  ok("key B down");
  ok("key B up");
  EXPECT_EQ(KeyBindings::keyOf("horn"), "H") << "a key another action uses is refused";
  EXPECT_NE(p->controlsStatus->text.find("already bound"), std::string::npos);
  ok("press Rebind_camera");
  ok("key Escape down");
  ok("key Escape up");
  EXPECT_EQ(KeyBindings::keyOf("camera"), "C") << "Escape keeps the old key";
  EXPECT_FALSE(World::find("Canvas/Settings")) << "and, as the back key, closes the panel";

  App::shutdown();
  startGame("Menu", dataDir_);
  EXPECT_FLOAT_EQ(Audio::musicVolume, 0.25f);
  EXPECT_FLOAT_EQ(Audio::effectsVolume, 0.5f);
  EXPECT_FALSE(Settings::getBool("reminders_enabled", true));
  EXPECT_EQ(KeyBindings::keyOf("brake"), "B");
  ok("press Settings");
  ok("seconds 0.4");
  ok("press ResetKeys");
  EXPECT_EQ(KeyBindings::keyOf("brake"), "Space");
  EXPECT_EQ(row("brake"), "Brake:  Space");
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
}
}  // namespace
