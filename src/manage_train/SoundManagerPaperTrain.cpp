// Brakes and horn at a red signal, the result jingles.
#include "manage_train/SoundManagerPaperTrain.h"

#include "manage_train/Audios.h"
#include "platform/audio.h"
#include "platform/object.h"

// Plays a train's or level's sounds through the one AudioSource on its object, which Awake finds
// and starts with whatever clip it already holds. Clips are named by the shared Audios instance;
// without it, or without a source, the calls stay silent.
void SoundManagerPaperTrain::Awake() {
  _audio = gameObject()->getComponent<AudioSource>();
  if (_audio) _audio->play();
}

void SoundManagerPaperTrain::playClip(const std::string& clip) {
  if (!_audio) return;
  _audio->setClip(clip);
  _audio->play();
}

void SoundManagerPaperTrain::BrakeHorn() {
  if (!Audios::instance) return;
  playClip(Audios::instance->trainBake);
  // The horn follows the brake sound after a delay of 6, and TrainHorn looks up Audios again
  // because the instance may be gone by then.
  invoke("TrainHorn", 6.f, [this] { TrainHorn(); });
}

void SoundManagerPaperTrain::TrainHorn() {
  if (Audios::instance) playClip(Audios::instance->_trainEngine);
}

void SoundManagerPaperTrain::LevelCompleteSound() {
  if (Audios::instance) playClip(Audios::instance->LC_Sound);
}

void SoundManagerPaperTrain::LevelFailSound() {
  if (Audios::instance) playClip(Audios::instance->LF_Sound);
}

void SoundManagerPaperTrain::describe(Describe<SoundManagerPaperTrain>& d) {
  d.field("_audio", &SoundManagerPaperTrain::_audio)
      .op("BrakeHorn", &SoundManagerPaperTrain::BrakeHorn)
      .op("LevelCompleteSound", &SoundManagerPaperTrain::LevelCompleteSound)
      .op("LevelFailSound", &SoundManagerPaperTrain::LevelFailSound);
}
