// The puzzle mode's sound sources, played only while the mode's sound is switched on. One holder
// for the whole run; later copies remove themselves.
#pragma once
#include "platform/registry.h"

class AudioSource;

class SoundManagerBall : public Behaviour {
 public:
  static SoundManagerBall* instance;
  AudioSource* moveTileSound = nullptr;
  AudioSource* star1Sound = nullptr;
  AudioSource* star2Sound = nullptr;
  AudioSource* star3Sound = nullptr;
  AudioSource* pathCompletedSound = nullptr;
  AudioSource* hintSound = nullptr;
  AudioSource* scoreSound = nullptr;
  AudioSource* goalSound = nullptr;
  AudioSource* music = nullptr;

  // Plays the source from its beginning when sound is on; otherwise nothing happens.
  void PlaySound(AudioSource* source);
  void Awake() override;
  static void describe(Describe<SoundManagerBall>& d);
};
