// The persistent puzzle sound holder.
#include "puzzle/SoundManagerBall.h"

#include "platform/audio.h"
#include "platform/scene.h"
#include "puzzle/GameManagerBall.h"

// Keeps a single holder of the puzzle sounds alive across scene loads and plays a source only
// while the mode's sound is on. Awake decides which copy stays, and others reach that one through
// instance.
SoundManagerBall* SoundManagerBall::instance = nullptr;

void SoundManagerBall::Awake() {
  // A later copy must leave before it registers itself, or it would replace the holder already in
  // use.
  if (instance && instance != this) {
    World::destroy(gameObject());
    return;
  }
  becomeInstance(instance);
  World::dontDestroyOnLoad(gameObject());
}

void SoundManagerBall::PlaySound(AudioSource* source) {
  // The null test lets callers pass a source that was not set.
  if (source && GameManagerBall::soundEnabled) source->play();
}

void SoundManagerBall::describe(Describe<SoundManagerBall>& d) {
  d.field("moveTileSound", &SoundManagerBall::moveTileSound)
      .field("star1Sound", &SoundManagerBall::star1Sound)
      .field("star2Sound", &SoundManagerBall::star2Sound)
      .field("star3Sound", &SoundManagerBall::star3Sound)
      .field("pathCompletedSound", &SoundManagerBall::pathCompletedSound)
      .field("hintSound", &SoundManagerBall::hintSound)
      .field("scoreSound", &SoundManagerBall::scoreSound)
      .field("goalSound", &SoundManagerBall::goalSound)
      .field("music", &SoundManagerBall::music);
}
