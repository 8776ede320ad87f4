// A driving level's clock and outcome: countdown, time-out, the complete and failed panels,
// coins, the interstitial offer, and the engine sound's idle, slow and fast switching.
#pragma once
#include "platform/registry.h"

class LevelManager : public Behaviour {
 public:
  static LevelManager* instance;
  int LevelTime = 150;
  int start_time = 0;
  int min = 0;
  int sec = 0;
  int temp_time = 0;
  bool isFast = false;
  bool isSlow = false;
  bool isIdle = false;

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;

  Task OnLevelComplete();
  void OnLevelFail();
  void ShowAds();

  static void describe(Describe<LevelManager>& d);

 private:
  void engineSound();
};
