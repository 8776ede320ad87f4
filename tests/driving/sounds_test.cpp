// The sound manager's operations and the blinking lamp.
#include "driving/LightBlinks.h"
#include "driving_fixture.h"
#include "platform/audio.h"
#include "platform/render.h"

// Checks that the sound calls reach the right source and that a blinking lamp keeps its beat.
// Sounds are set off by a console key or by calls on tc and sm, then read back from each source's
// mute and playing state.
class SoundsTest : public DrivingTest {};

TEST_F(SoundsTest, OnlyTheExactTextMuteMutesTheEngine) {
  startLevel(2);
  auto* sm = SoundManager::instance;
  // The second "mute" puts the engine back to muted, so that "unMute" has something to undo.
  for (auto [status, muted] :
       {std::pair{"mute", true}, {"Mute", false}, {"mute", true}, {"unMute", false}, {"", false}}) {
    sm->muteStatus(status);
    EXPECT_EQ(sm->TrainSource->mute, muted) << status;
  }
}

TEST_F(SoundsTest, TheHornAndBrakeButtonsPlayTheirSources) {
  startLevel(2);
  auto* sm = SoundManager::instance;
  ok("key H down");
  EXPECT_TRUE(sm->HornSource->isPlaying());
  ok("key H up");
  EXPECT_FALSE(sm->HornSource->isPlaying());
  tc->BrakePressed();
  EXPECT_TRUE(sm->BrakeSource->isPlaying());
  tc->BrakeReleased();
  EXPECT_FALSE(sm->BrakeSource->isPlaying());
}

TEST_F(SoundsTest, ALampBlinksEverySecondUntilItsObjectGoesOff) {
  startLevel(2);
  GameObject* lamp = World::createObject("Lamp");
  auto* light = lamp->addComponent<Light>();
  lamp->addComponent<LightBlinks>();
  ok("frames 1");
  EXPECT_TRUE(light->enabled());
  // Just past the first toggle at 1 s; the next check, at about 2.05 s, is just past the second.
  ok("seconds 1.05");
  EXPECT_FALSE(light->enabled());
  ok("seconds 1");
  EXPECT_TRUE(light->enabled());
  lamp->setActive(false);
  // Puts the light in a known state while its object is off; three seconds after the object
  // returns it must still be in it.
  light->setEnabled(true);
  lamp->setActive(true);
  ok("seconds 3");
  EXPECT_TRUE(light->enabled()) << "the blinking was started once, at the lamp's start";
}
