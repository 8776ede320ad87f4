// The help prompts of the driving levels after the first: a help overlay shortly after the start,
// and prompts that the track's help triggers show and that hide themselves after a few seconds.
#pragma once
#include "platform/registry.h"

class HelpManager : public Behaviour {
 public:
  GameObject* horn = nullptr;
  GameObject* speed = nullptr;
  GameObject* brake = nullptr;
  GameObject* cam = nullptr;
  GameObject* reverse = nullptr;
  GameObject* turn = nullptr;
  static HelpManager* instance;
  GameObject* WarningText = nullptr;
  GameObject* HelpCanvas = nullptr;
  // The prompts up from the start (horn, lever, gear) go this long after the train moves off:
  // a player who is driving needs none of them, and they would stand over the view all level.
  float startPromptsAfterMoving = 5.f;

  void Start() override;
  void Update() override;
  void StartPromptsOff();
  void Delay();
  void SpeedOFF();
  void OnBrakeEnable();
  void OnTurnEnable();
  void OnCamEnable();
  void OnWarningEnable();
  void OnHornHelpEnable();
  void OnSpeedHelpEnable();
  void OnReverseEnable();
  void OnHornDisable();
  void OnSpeedDisable();
  void OnBrakeDisable();
  void OnCamDisable();
  void OnTurnDisable();
  void OnWarningDisable();
  void OnReverseDisable();

  static void describe(Describe<HelpManager>& d);

 private:
  bool movedOff_ = false;
};
