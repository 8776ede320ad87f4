// Help prompts: the overlay after the start, prompts shown by the track's help triggers and
// hidden by their own delayed calls.
#include "driving/DrivingBot.h"
#include "driving/HelpManager.h"
#include "driving_fixture.h"

class HelpTest : public DrivingTest {
 protected:
  bool on(GameObject* o) { return o && o->activeInHierarchy(); }
};

TEST_F(HelpTest, TheOverlayComesAfterTwoSecondsAndTheThrottlePromptGoesAfterEight) {
  startLevel(3);
  HelpManager* h = HelpManager::instance;
  ASSERT_NE(h, nullptr);
  EXPECT_FALSE(on(h->HelpCanvas));
  ok("seconds 2.1");
  EXPECT_TRUE(on(h->HelpCanvas));
  EXPECT_TRUE(on(h->speed));
  ok("timescale 0");
  ok("frames 600");
  EXPECT_TRUE(on(h->speed)) << "delays stand still while the game is frozen";
  ok("timescale 1");
  ok("seconds 6");
  EXPECT_FALSE(on(h->speed));
}

TEST_F(HelpTest, ATriggerPassedTwiceHidesItsPromptWhenTheFirstDelayRunsOut) {
  startLevel(3);
  HelpManager* h = HelpManager::instance;
  ok("seconds 10");
  h->OnBrakeEnable();
  ok("seconds 2");
  h->OnBrakeEnable();
  ok("seconds 2.9");
  EXPECT_TRUE(on(h->brake));
  ok("seconds 0.2");
  EXPECT_FALSE(on(h->brake)) << "hidden at 15 s, not at 17 s";
}

TEST_F(HelpTest, ALevelWithoutItsOverlayStartsWithoutOne) {
  startLevel(3);
  GameObject* o = World::createObject("BareHelp");
  auto* bare = o->addComponent<HelpManager>();
  ok("seconds 9");
  EXPECT_EQ(HelpManager::instance, bare);
  bare->OnBrakeEnable();
  bare->OnSpeedDisable();
  ok("seconds 6");
}

TEST_F(HelpTest, TheTrackTriggersShowEachPromptOnADrive) {
  startLevel(2);
  HelpManager* h = HelpManager::instance;
  DrivingBot bot;
  ASSERT_TRUE(bot.plan());
  std::map<std::string, bool> seen;
  for (int i = 0; i < 60 * 200 && DrivingBot::outcome().empty(); ++i) {
    bot.tick();
    ok("frames 1");
    for (auto [name, o] : {std::pair{"brake", h->brake}, {"turn", h->turn}, {"cam", h->cam}, {"warning", h->WarningText}})
      if (on(o)) seen[name] = true;
  }
  EXPECT_EQ(DrivingBot::outcome(), "complete");
  EXPECT_EQ(seen.size(), 4u);
}

TEST_F(HelpTest, TheHornAndGearPromptsGoWhenTheirControlsAreUsed) {
  startLevel(2);
  HelpManager* h = HelpManager::instance;
  ok("seconds 2.1");
  EXPECT_TRUE(on(h->horn));
  EXPECT_TRUE(on(h->reverse));
  ok("key H down");
  ok("key H up");
  EXPECT_FALSE(on(h->horn));
  ok("press Rev_DriveBtn");
  EXPECT_FALSE(on(h->reverse));
}

// The prompts up from the start stay while the train stands; the lever's goes once the lever
// moves, and the rest a few seconds after the train has moved off.
TEST_F(HelpTest, TheStartPromptsGoOnceTheLeverMovesAndSoonAfterTheTrainMovesOff) {
  startLevel(2);
  HelpManager* h = HelpManager::instance;
  ok("seconds 7");
  EXPECT_TRUE(on(h->horn) && on(h->speed) && on(h->reverse)) << "a standing train keeps them";
  ok("key W down");
  ok("seconds 0.1");
  EXPECT_FALSE(on(h->speed));
  ok("seconds 1");
  ok("key W up");
  EXPECT_TRUE(on(h->horn) && on(h->reverse));
  for (int i = 0; i < 600 && tm->speed == 0; ++i) ok("frames 1");
  ASSERT_GT(tm->speed, 0) << "the train moved off";
  ok("seconds 4.5");
  EXPECT_TRUE(on(h->horn) && on(h->reverse));
  ok("seconds 1");
  EXPECT_FALSE(on(h->horn));
  EXPECT_FALSE(on(h->reverse));
  EXPECT_TRUE(on(h->HelpCanvas)) << "the overlay stays for the track's prompts";
}

// The station's warning to brake shows on the way in and is gone by the time the result
// panel opens.
TEST_F(HelpTest, TheWarningToBrakeGoesOnceTheLevelIsDecided) {
  startLevel(2);
  DrivingBot bot;
  ASSERT_TRUE(bot.plan());
  bool seen = false;
  for (int i = 0; i < 60 * 200 && DrivingBot::outcome().empty(); ++i) {
    bot.tick();
    ok("frames 1");
    seen = seen || on(tc->applyBreaksText);
  }
  EXPECT_EQ(DrivingBot::outcome(), "complete");
  EXPECT_TRUE(seen);
  ok("seconds 6");
  EXPECT_TRUE(on(tc->NextLevelPopUp));
  EXPECT_FALSE(on(tc->applyBreaksText));
}
