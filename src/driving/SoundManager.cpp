// Train sounds.
#include "driving/SoundManager.h"

// Plays the driving sounds through audio sources set from outside, each of which may be unset. The
// idle, slow and fast engine sounds share TrainSource, so starting one replaces the clip of
// another. TrainSoundStop ends a level by silencing the engine and playing the closing clip, while
// horn, brake and pop-up sounds keep their own sources and are unaffected.
SoundManager* SoundManager::instance = nullptr;

namespace {
void play(AudioSource* s) {
  if (s) s->play();
}
void stop(AudioSource* s) {
  if (s) s->stop();
}
// Clip and pitch are set before play so that the new sound starts with both. Pitch is written
// every time, as idle's 0.2 would otherwise carry over to the slow and fast clips.
void engine(AudioSource* s, const std::string& clip, float pitch) {
  if (!s) return;
  s->clip = clip;
  s->pitch = pitch;
  s->play();
}
}  // namespace

void SoundManager::Awake() { becomeInstance(instance); }

void SoundManager::playTrainidle() { engine(TrainSource, _trainIDLE, 0.2f); }
void SoundManager::TrainSlowSound() { engine(TrainSource, _trainSLOW, 1.f); }
void SoundManager::TrainFastSound() { engine(TrainSource, _trainFAST, 1.f); }

void SoundManager::TrainSoundStop() {
  for (AudioSource* s : {TrainSource, TrainIdle}) {
    if (!s) continue;
    s->stop();
    // Muting as well as stopping keeps a later engine call on TrainSource silent, until muteStatus
    // lifts it.
    s->mute = true;
  }
  if (GameOverSource) {
    GameOverSource->clip = _gameOVER;
    // The closing clip plays once, for a win and a failure alike.
    GameOverSource->loop = false;
    GameOverSource->play();
  }
}

void SoundManager::muteStatus(std::string status) {
  // Only the exact word mute silences; other text unmutes. TrainIdle is not touched.
  if (TrainSource) TrainSource->mute = status == "mute";
}

void SoundManager::StartHorn() { play(HornSource); }
void SoundManager::StopHorn() { stop(HornSource); }
void SoundManager::PlayBreakSound() { play(BrakeSource); }
void SoundManager::StopBreakSound() { stop(BrakeSource); }
void SoundManager::playPopUpSound() { play(popSound); }
void SoundManager::playRewardPopSound() { play(rewardPopUp); }
void SoundManager::playRewardSound() { play(rewardSound); }

void SoundManager::describe(Describe<SoundManager>& d) {
  d.field("_trainIDLE", &SoundManager::_trainIDLE, "engine_idle")
      .field("_trainFAST", &SoundManager::_trainFAST, "engine_fast")
      .field("_trainSLOW", &SoundManager::_trainSLOW, "engine_slow")
      .field("_gameOVER", &SoundManager::_gameOVER, "jingle_win")
      .field("TrainSource", &SoundManager::TrainSource)
      .field("BrakeSource", &SoundManager::BrakeSource)
      .field("HornSource", &SoundManager::HornSource)
      .field("GameOverSource", &SoundManager::GameOverSource)
      .field("popSound", &SoundManager::popSound)
      .field("rewardPopUp", &SoundManager::rewardPopUp)
      .field("rewardSound", &SoundManager::rewardSound)
      .field("TrainIdle", &SoundManager::TrainIdle)
      .op("playTrainidle", &SoundManager::playTrainidle)
      .op("TrainSlowSound", &SoundManager::TrainSlowSound)
      .op("TrainFastSound", &SoundManager::TrainFastSound)
      .op("TrainSoundStop", &SoundManager::TrainSoundStop)
      .op("muteStatus", &SoundManager::muteStatus)
      .op("StartHorn", &SoundManager::StartHorn)
      .op("StopHorn", &SoundManager::StopHorn)
      .op("PlayBreakSound", &SoundManager::PlayBreakSound)
      .op("StopBreakSound", &SoundManager::StopBreakSound)
      .op("playPopUpSound", &SoundManager::playPopUpSound)
      .op("playRewardPopSound", &SoundManager::playRewardPopSound)
      .op("playRewardSound", &SoundManager::playRewardSound);
}
