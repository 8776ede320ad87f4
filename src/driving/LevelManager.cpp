// Level clock and outcome.
#include "driving/LevelManager.h"

#include <cstdio>

#include "core/GameManager1.h"
#include "driving/SoundManager.h"
#include "driving/TrainController.h"
#include "driving/TrainManager.h"
#include "platform/ads.h"
#include "platform/time.h"

// Counts a level down in whole seconds, picks the engine sound from the train's speed, and runs
// the two endings. Start sets the clock, and FixedUpdate then refreshes it and the sound until
// time runs out, when it calls OnLevelFail. OnLevelComplete is a timed sequence started from
// elsewhere. Both endings hold the brake through TrainController, stop the train sounds and ask
// for ShowAds two seconds later.
LevelManager* LevelManager::instance = nullptr;

namespace {
int clockSeconds() { return int(Time::time); }
void show(GameObject* o, bool on) {
  if (o) o->setActive(on);
}
}  // namespace

void LevelManager::Awake() { becomeInstance(instance); }

void LevelManager::Start() {
  // Must be above zero before the first fixed step, which would otherwise take the default 0 for a
  // time-out.
  temp_time = LevelTime;
  start_time = clockSeconds();
  isIdle = true;
  Ads::loadInterstitial();
}

void LevelManager::FixedUpdate() {
  if (temp_time <= 0) {
    GameManager1* gm = GameManager1::getInstance();
    if (gm && !gm->isGameOver) {
      // isGameOver lets the failure run once, though this branch is entered on every later step.
      gm->isGameOver = true;
      OnLevelFail();
    }
    return;
  }
  // Worked out afresh from the start second, so no error builds up: with LevelTime 150, a start at
  // 12 and a clock at 40, 122 remain, shown as 02:02.
  temp_time = LevelTime + start_time - clockSeconds();
  min = temp_time / 60;
  sec = temp_time % 60;
  if (TrainController* tc = TrainController::instance; tc && tc->Time_text) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "Time %02d:%02d", min, sec);
    tc->Time_text->text = buf;
  }
  engineSound();
}

void LevelManager::engineSound() {
  int speed = TrainManager::instance ? TrainManager::instance->speed : 0;
  SoundManager* sm = SoundManager::instance;
  // Each flag means its sound may start. Starting one clears its own flag and sets the other two,
  // so a clip starts once per change of band: 0 idle, 1 to 64 slow, 65 and up fast.
  if (speed > 64 && isFast) {
    if (sm) sm->TrainFastSound();
    isFast = false;
    isSlow = true;
    isIdle = true;
  }
  if (speed <= 0 && isIdle) {
    if (sm) sm->playTrainidle();
    isIdle = false;
    isFast = true;
    isSlow = true;
  }
  if (speed > 0 && speed <= 64 && isSlow) {
    if (sm) sm->TrainSlowSound();
    isSlow = false;
    isFast = true;
    isIdle = true;
  }
}

Task LevelManager::OnLevelComplete() {
  TrainController* tc = TrainController::instance;
  if (tc) tc->isBraking = true;
  co_await wait(0.2f);
  // The controller is fetched again after each wait, since it may have gone in the meantime.
  if ((tc = TrainController::instance)) tc->isBraking = true;
  co_await wait(2.f);
  // Credited before the controller check, so the coins count even when no panel can be shown.
  int balance = GameManager1::changeCoins(1000);
  tc = TrainController::instance;
  if (!tc) co_return;
  show(tc->LC_PopUp, true);
  invoke("ShowAds", 2.f);
  float dist = TrainManager::instance ? TrainManager::instance->dist : 0;
  char buf[48];
  // 500 units of dist make one shown kilometre: 1250 gives 2.50 Km.
  std::snprintf(buf, sizeof buf, "%.2f Km", double(dist) / 500.0);
  if (tc->LC_Distance) tc->LC_Distance->text = buf;
  if (tc->LC_Score) tc->LC_Score->text = "1000";
  if (tc->LC_TotalScore) tc->LC_TotalScore->text = std::to_string(balance);
  if (SoundManager::instance) SoundManager::instance->TrainSoundStop();
  co_await wait(3.f);
  if ((tc = TrainController::instance)) {
    show(tc->LC_PopUp, false);
    show(tc->NextLevelPopUp, true);
  }
}

void LevelManager::OnLevelFail() {
  TrainController* tc = TrainController::instance;
  if (tc) {
    tc->isBraking = true;
    show(tc->LF_PopUp, true);
  }
  invoke("ShowAds", 2.f);
  if (SoundManager::instance) SoundManager::instance->TrainSoundStop();
}

void LevelManager::ShowAds() {
  if (!Ads::isInterstitialReady()) return;
  Ads::showInterstitial();
  Ads::loadInterstitial();
}

void LevelManager::describe(Describe<LevelManager>& d) {
  d.field("LevelTime", &LevelManager::LevelTime, 150)
      .range(0, 86400)  // a day: the clock's arithmetic stays inside 32 bits
      .field("start_time", &LevelManager::start_time, 0)
      .field("min", &LevelManager::min, 0)
      .field("sec", &LevelManager::sec, 0)
      .field("temp_time", &LevelManager::temp_time, 0)
      .field("isFast", &LevelManager::isFast, false)
      .field("isSlow", &LevelManager::isSlow, false)
      .field("isIdle", &LevelManager::isIdle, false)
      .op("OnLevelFail", &LevelManager::OnLevelFail)
      .op("ShowAds", &LevelManager::ShowAds)
      .sequence("OnLevelComplete", &LevelManager::OnLevelComplete);
}
