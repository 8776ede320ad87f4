// The sound of a train engine or of the level manager.
#pragma once
#include "platform/registry.h"

class AudioSource;

class SoundManagerPaperTrain : public Behaviour {
 public:
  AudioSource* _audio = nullptr;
  void Awake() override;
  void BrakeHorn();
  void LevelCompleteSound();
  void LevelFailSound();
  static void describe(Describe<SoundManagerPaperTrain>& d);

 private:
  void TrainHorn();
  void playClip(const std::string& clip);
};
