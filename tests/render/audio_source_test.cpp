// AudioSource state as the game sees it: playing from the start, for the clip's length at its
// pitch, looping, stopping, playing on awake, and every designed clip made at start-up.
#include "platform/audio.h"
#include "support/game_fixture.h"

// Plays clips on objects in a running game and reads isPlaying to see when they start and end.
// Time is moved on with console_.stepSeconds, so an end can be checked on both sides of its due
// moment. The last test plays nothing and reads the samples instead.
class AudioSourceTest : public GameTest {
 protected:
  void SetUp() override { startGame("StartScene"); }
};

TEST_F(AudioSourceTest, PlaysForTheClipLengthAtItsPitchLoopsAndStops) {
  GameObject* o = World::createObject("Speaker");
  auto* s = o->addComponent<AudioSource>();
  s->clip = "horn";
  float len = Audio::clip("horn")->length();
  s->pitch = 2;
  s->play();
  EXPECT_TRUE(s->isPlaying());
  // The end is due at len / 2: this step stops 0.05 s before it, and the next one of 0.1 s lands
  // 0.05 s after it.
  console_.stepSeconds(len / 2 - 0.05);
  EXPECT_TRUE(s->isPlaying());
  console_.stepSeconds(0.1);
  EXPECT_FALSE(s->isPlaying()) << "at pitch 2 the horn is over in half its length";
  s->loop = true;
  s->play();
  console_.stepSeconds(len * 3);
  EXPECT_TRUE(s->isPlaying());
  s->stop();
  EXPECT_FALSE(s->isPlaying());
  s->clip = "no_such_clip";
  s->play();
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenTheObjectComesOnAndStopsWhenItGoes) {
  GameObject* o = World::createObject("Engine");
  // The object is off while the source is set up, so clip and playOnAwake are in place before
  // setActive(true) starts it.
  o->setActive(false);
  auto* s = o->addComponent<AudioSource>();
  s->clip = "engine_idle";
  s->loop = true;
  s->playOnAwake = true;
  EXPECT_FALSE(s->isPlaying());
  o->setActive(true);
  EXPECT_TRUE(s->isPlaying());
  o->setActive(false);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, EveryDesignedClipIsSynthesised) {
  for (const char* n : {"engine_idle", "engine_slow", "engine_fast", "horn", "brake", "pop", "reward", "jingle_win",
                        "jingle_fail", "tile_move", "star", "goal", "click", "music"}) {
    const AudioClip* c = Audio::clip(n);
    ASSERT_NE(c, nullptr) << n;
    EXPECT_GT(c->length(), 0.02f) << n;
    int peak = 0;
    // Negative samples count too, and the limit of 8000 is about a quarter of the 16-bit maximum
    // of 32767.
    for (short v : c->samples) peak = std::max(peak, std::abs(int(v)));
    EXPECT_GT(peak, 8000) << n;
  }
  EXPECT_GT(Audio::clip("music")->length(), 5.f);
}
