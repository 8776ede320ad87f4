// The driving scene's sound sources and the named sound operations the other parts call.
#pragma once
#include <string>

#include "platform/audio.h"
#include "platform/registry.h"

// Holds the driving scene's sources and clip names behind one shared instance. TrainController
// reaches it through that pointer: it sends "unMute" to muteStatus after a left or right choice,
// and plays or stops BrakeSource directly. The sources start out null, so a caller that touches
// one directly has to test both instance and source first.
class SoundManager : public Behaviour {
 public:
  std::string _trainIDLE = "engine_idle";
  std::string _trainFAST = "engine_fast";
  std::string _trainSLOW = "engine_slow";
  std::string _gameOVER = "jingle_win";
  AudioSource* TrainSource = nullptr;
  AudioSource* BrakeSource = nullptr;
  AudioSource* HornSource = nullptr;
  AudioSource* GameOverSource = nullptr;
  AudioSource* popSound = nullptr;
  AudioSource* rewardPopUp = nullptr;
  AudioSource* rewardSound = nullptr;
  AudioSource* TrainIdle = nullptr;
  static SoundManager* instance;

  void Awake() override;
  void playTrainidle();
  void TrainSlowSound();
  void TrainFastSound();
  void TrainSoundStop();
  void muteStatus(std::string status);
  void StartHorn();
  void StopHorn();
  void PlayBreakSound();
  void StopBreakSound();
  void playPopUpSound();
  void playRewardPopSound();
  void playRewardSound();

  static void describe(Describe<SoundManager>& d);
};
