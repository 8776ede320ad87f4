// Help prompts.
#include "driving/HelpManager.h"

#include "driving/TrainController.h"
#include "driving/TrainManager.h"
#include "platform/object.h"
#include "platform/ui.h"

HelpManager* HelpManager::instance = nullptr;

namespace {
void show(GameObject* o, bool on) {
  if (o) o->setActive(on);
}
}  // namespace

void HelpManager::Start() {
  becomeInstance(instance);
  invoke("Delay", 2.f);
  invoke("SpeedOFF", 8.f);
}

// The lever's prompt goes once the player has moved the lever (the horn's and the gear's go
// through their buttons), and the prompts of the start a little after the train moves off.
void HelpManager::Update() {
  TrainController* tc = TrainController::instance;
  if (speed && speed->activeSelf() && tc && tc->scrollbar && tc->scrollbar->value > 0.05f) OnSpeedDisable();
  TrainManager* tm = TrainManager::instance;
  if (!movedOff_ && tm && tm->speed > 0) {
    movedOff_ = true;
    invoke("StartPromptsOff", startPromptsAfterMoving);
  }
}

void HelpManager::StartPromptsOff() {
  show(horn, false);
  show(speed, false);
  show(reverse, false);
}

void HelpManager::Delay() { show(HelpCanvas, true); }
void HelpManager::SpeedOFF() { show(speed, false); }

// Each timed hide is a delayed call by name: passing a trigger again while its prompt shows asks
// for a second hide, and the prompt goes when the first one runs out.
void HelpManager::OnBrakeEnable() {
  show(brake, true);
  invoke("OnBrakeDisable", 5.f);
}
void HelpManager::OnTurnEnable() {
  show(turn, true);
  invoke("OnTurnDisable", 4.f);
}
void HelpManager::OnCamEnable() {
  show(cam, true);
  invoke("OnCamDisable", 4.f);
}
void HelpManager::OnWarningEnable() {
  show(WarningText, true);
  invoke("OnWarningDisable", 4.f);
}
void HelpManager::OnHornHelpEnable() { show(horn, true); }
void HelpManager::OnSpeedHelpEnable() { show(speed, true); }
void HelpManager::OnReverseEnable() { show(reverse, true); }
void HelpManager::OnHornDisable() { show(horn, false); }
void HelpManager::OnSpeedDisable() {
  if (speed) show(speed, false);
}
void HelpManager::OnBrakeDisable() { show(brake, false); }
void HelpManager::OnCamDisable() { show(cam, false); }
void HelpManager::OnTurnDisable() { show(turn, false); }
void HelpManager::OnWarningDisable() { show(WarningText, false); }
void HelpManager::OnReverseDisable() { show(reverse, false); }

void HelpManager::describe(Describe<HelpManager>& d) {
  d.field("horn", &HelpManager::horn)
      .field("speed", &HelpManager::speed)
      .field("brake", &HelpManager::brake)
      .field("cam", &HelpManager::cam)
      .field("reverse", &HelpManager::reverse)
      .field("turn", &HelpManager::turn)
      .field("WarningText", &HelpManager::WarningText)
      .field("HelpCanvas", &HelpManager::HelpCanvas)
      .field("startPromptsAfterMoving", &HelpManager::startPromptsAfterMoving, 5.f)
      .op("Delay", &HelpManager::Delay)
      .op("SpeedOFF", &HelpManager::SpeedOFF)
      .op("StartPromptsOff", &HelpManager::StartPromptsOff)
      .op("OnBrakeEnable", &HelpManager::OnBrakeEnable)
      .op("OnTurnEnable", &HelpManager::OnTurnEnable)
      .op("OnCamEnable", &HelpManager::OnCamEnable)
      .op("OnWarningEnable", &HelpManager::OnWarningEnable)
      .op("OnHornHelpEnable", &HelpManager::OnHornHelpEnable)
      .op("OnSpeedHelpEnable", &HelpManager::OnSpeedHelpEnable)
      .op("OnReverseEnable", &HelpManager::OnReverseEnable)
      .op("OnHornDisable", &HelpManager::OnHornDisable)
      .op("OnSpeedDisable", &HelpManager::OnSpeedDisable)
      .op("OnBrakeDisable", &HelpManager::OnBrakeDisable)
      .op("OnCamDisable", &HelpManager::OnCamDisable)
      .op("OnTurnDisable", &HelpManager::OnTurnDisable)
      .op("OnWarningDisable", &HelpManager::OnWarningDisable)
      .op("OnReverseDisable", &HelpManager::OnReverseDisable);
}
