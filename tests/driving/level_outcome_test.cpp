// The level clock, the complete and failed outcomes, and the engine sound's three states.
#include "driving_fixture.h"
#include "platform/ads.h"
#include "platform/audio.h"
#include "platform/store.h"

// Plays levels headless to check how they end: by the clock running out, by the end station, or by
// a direct call to OnLevelFail. Each test opens a level through startLevel, changes lm, tm or tc
// by hand, lets game time pass with console commands, and reads the result from labels, panels,
// stored preferences and gm(). Where a test changes LevelTime it calls lm->Start() again, which
// begins the countdown from the new value.
class LevelOutcomeTest : public DrivingTest {};

TEST_F(LevelOutcomeTest, TheClockCountsDownAndFailsTheStepAfterZero) {
  startLevel(2);
  lm->LevelTime = 150;
  // Start takes the new LevelTime and one FixedUpdate writes the label: 150 s is 2 x 60 + 30, so
  // "02:30".
  lm->Start();
  lm->FixedUpdate();
  EXPECT_EQ(tc->Time_text->text, "Time 02:30");
  lm->LevelTime = 3;
  lm->Start();
  // About half a second of the three is left, and the label still reads 00:01 rather than 00:00.
  ok("seconds 2.5");
  EXPECT_EQ(tc->Time_text->text, "Time 00:01");
  while (lm->temp_time > 0) ok("frames 1");
  EXPECT_EQ(tc->Time_text->text, "Time 00:00");
  // Reaching zero does not fail the level by itself; a later step does, and the two frames below
  // give it room to run.
  EXPECT_FALSE(gm()->isGameOver);
  ok("frames 2");
  EXPECT_TRUE(gm()->isGameOver);
  EXPECT_TRUE(shows("LF_PopUp"));
}

// The clock counts in 32 bits: a level time that would overflow it is refused, from the console
// as from a file, and the running clock is left as it was.
TEST_F(LevelOutcomeTest, AClockTooLongForItsArithmeticIsRefused) {
  startLevel(2);
  const int before = lm->LevelTime;
  const std::string path = lm->gameObject()->path();
  // 2147483647 is the largest signed 32-bit value. The reply has to start with "error" and name
  // the range.
  std::string r = cmd("set " + path + " LevelManager.LevelTime 2147483647");
  EXPECT_EQ(r.rfind("error", 0), 0u) << r;
  EXPECT_NE(r.find("range"), std::string::npos) << r;
  EXPECT_EQ(lm->LevelTime, before);
  ok("set " + path + " LevelManager.LevelTime 600");
  EXPECT_EQ(lm->LevelTime, 600);
}

TEST_F(LevelOutcomeTest, TheClockStandsStillWhilePaused) {
  startLevel(2);
  ok("seconds 1");
  std::string before = tc->Time_text->text;
  ok("press PauseBtn");
  // Longer than the label's one-second steps, so a clock that still ran would have changed the
  // text.
  ok("seconds 5");
  EXPECT_EQ(tc->Time_text->text, before);
  ok("press pResume");
  ok("seconds 1.1");
  EXPECT_NE(tc->Time_text->text, before);
}

TEST_F(LevelOutcomeTest, CompletionPaysShowsTheDistanceAndThenTheNextPanel) {
  startLevel(4);
  Prefs::setInt("totalCoins", 2500);
  tm->endStation();
  // This value does not last, so the expected text below is built from tm->dist as it stands when
  // the panel is up.
  tm->dist = 1234;
  // The distance is measured again every step; the train stands still at its start.
  ok("seconds 2.1");
  EXPECT_FALSE(shows("LC_PopUp"));
  EXPECT_TRUE(tc->isBraking);
  // Brings the wait to 2.3 s: the panel opens between 2.1 and 2.3 s after the station, and the
  // 1000 coins (2500 to 3500) are paid by then.
  ok("seconds 0.2");
  EXPECT_TRUE(shows("LC_PopUp"));
  EXPECT_EQ(Prefs::getInt("totalCoins"), 3500);
  EXPECT_EQ(gm()->totalCoins, 3500);
  EXPECT_EQ(cmd("get LC_Score"), "ok active=1 text=1000");
  EXPECT_EQ(cmd("get LC_TotalScore"), "ok active=1 text=3500");
  char want[32];
  std::snprintf(want, sizeof want, "%.2f Km", double(tm->dist) / 500.0);
  EXPECT_EQ(tc->LC_Distance->text, want);
  ok("seconds 3");
  EXPECT_FALSE(shows("LC_PopUp"));
  EXPECT_TRUE(shows("NextLevelPopUp"));
}

TEST_F(LevelOutcomeTest, TheDistanceReadsInKilometresOfFiveHundredUnits) {
  startLevel(4);
  // A train that stands far from its start: 1234 units away.
  tm->startPos = tm->transform().localPosition() - Vec3(0, 0, 1234);
  tm->endStation();
  ok("seconds 2.3");
  // 1234 / 500 = 2.468, rounded to two decimals.
  EXPECT_EQ(cmd("get LC_Distance"), "ok active=1 text=2.47 Km");
}

TEST_F(LevelOutcomeTest, ALevelCompletedWithTimeLeftDoesNotFailLater) {
  startLevel(2);
  lm->LevelTime = 4;
  lm->Start();
  tm->endStation();
  // Outlasts the four-second clock, so a countdown still running after completion would have
  // opened the failed panel.
  ok("seconds 6");
  EXPECT_FALSE(shows("LF_PopUp"));
  EXPECT_TRUE(shows("NextLevelPopUp"));
}

TEST_F(LevelOutcomeTest, AnInterstitialIsOfferedTwoSecondsAfterTheFailedPanel) {
  startLevel(2);
  int shown = Ads::shownCount(AdKind::Interstitial);
  ok("frames 3");  // the level asked for one at its start
  lm->OnLevelFail();
  ok("seconds 1.9");
  EXPECT_EQ(Ads::shownCount(AdKind::Interstitial), shown);
  ok("seconds 0.2");
  if (Ads::enabled()) {
    EXPECT_EQ(Ads::shownCount(AdKind::Interstitial), shown + 1);
  }
}

TEST_F(LevelOutcomeTest, EngineSoundFollowsTheShownSpeed) {
  startLevel(2);
  AudioSource* engine = SoundManager::instance->TrainSource;
  struct Step {
    int speed;
    const char* clip;
    float pitch;
  } steps[] = {{0, "engine_idle", 0.2f},
               {40, "engine_slow", 1},
               {80, "engine_fast", 1},
               {40, "engine_slow", 1},
               {0, "engine_idle", 0.2f}};
  lm->Start();
  for (auto& s : steps) {
    // Emptied before each step, so the clip found afterwards was set by this FixedUpdate and is
    // not left from the step before.
    engine->clip = "";
    tm->speed = s.speed;
    lm->FixedUpdate();
    EXPECT_EQ(engine->clip, s.clip) << s.speed;
    EXPECT_FLOAT_EQ(engine->pitch, s.pitch) << s.speed;
  }
  // The table ended at speed 0, so 40 enters the slow state anew. 45 stays inside it, and the clip
  // emptied in between must remain empty.
  engine->clip = "";
  tm->speed = 40;
  lm->FixedUpdate();
  tm->speed = 45;
  engine->clip = "";
  lm->FixedUpdate();
  EXPECT_EQ(engine->clip, "") << "staying slow plays the slow sound once";
}

TEST_F(LevelOutcomeTest, TheOutcomeStopsTheEngineSound) {
  startLevel(2);
  auto* sm = SoundManager::instance;
  // Gives the outcome a running engine sound to stop; otherwise the isPlaying check could pass
  // without it.
  sm->TrainFastSound();
  lm->OnLevelFail();
  EXPECT_FALSE(sm->TrainSource->isPlaying());
  EXPECT_TRUE(sm->TrainSource->mute);
  EXPECT_TRUE(sm->TrainIdle->mute);
  EXPECT_TRUE(sm->GameOverSource->isPlaying());
}
