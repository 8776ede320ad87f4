// Driver controls: the shared driving state and the driving screen's buttons.
#include "driving/TrainController.h"

#include <cstdio>

#include "core/GameEnums1.h"
#include "core/LoadingPage.h"
#include "driving/Peers.h"
#include "driving/SoundManager.h"
#include "driving/TrainManager.h"
#include "platform/audio.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/store.h"
#include "platform/system.h"
#include "platform/time.h"

// Turns the driving screen's levers and buttons into state that other parts read through the
// shared instance. TrainManager takes the throttle from scrollbar, WheelManager and TrainEffects
// read the brake flags, and TurnManager reads turnVal when the engine is at a junction. Awake
// switches on the selected train and collects the button lamps, which Update repaints from the
// current state on every frame. Two control sets, GameUI and Dashboard, show the same state, so
// levers and gear toggles are copied between them.
TrainController* TrainController::instance = nullptr;

void TrainController::Awake() {
  becomeInstance(instance);
  // Every way into a level sets the level number first; a level opened by its name alone (the
  // command line, the console) takes its number from that name, so its label and unlocks match.
  int fromName = 0;
  // Scanning alone would accept trailing text, so the name is rebuilt and compared: "Level7" gives
  // 7, while "Level7b" and "Level07" leave iCurrentLevel as it was, as does a number above
  // iTotalLevels.
  if (std::sscanf(World::activeSceneName().c_str(), "Level%d", &fromName) == 1 && fromName >= 1 &&
      fromName <= GameEnums1::iTotalLevels && World::activeSceneName() == "Level" + std::to_string(fromName))
    GameEnums1::iCurrentLevel = fromName;
  // An index out of range or an empty slot activates nothing. The other trains are not switched
  // off here, so they have to be inactive already.
  int chosen = GameEnums1::i_CurrentTrainSelected;
  if (chosen >= 0 && chosen < int(trains.size()) && trains[size_t(chosen)]) trains[size_t(chosen)]->setActive(true);
  isPanicBrakes = false;
  // Each lamp keeps the colour its image has at this moment as its unlit colour, so this must run
  // before showControlsInForce first tints anything. Buttons without an Image are left out, and a
  // missing ChosenMark stays null.
  for (GameObject* set : {GameUI, Dashboard})
    for (const char* name : {"TurnLeft", "TurnNone", "TurnRight", "BrakePressed"})
      if (GameObject* o = set ? set->findChild(name) : nullptr)
        if (auto* img = o->getComponent<Image>())
          lamps_.push_back({name, {img, img->color, o->findChild("ChosenMark")}});
  if (levelNo) levelNo->text = "Level : " + std::to_string(GameEnums1::iCurrentLevel);
}

void TrainController::Update() {
  // While the cab view shows, the player moves the dashboard lever and the normal one follows.
  if (Dashboard && Dashboard->activeInHierarchy() && scrollbar && Dashboard_Scrollbar)
    scrollbar->setValue(Dashboard_Scrollbar->value);
  showControlsInForce();
}

void TrainController::showControlsInForce() {
  // The branch chosen for the next junction glows gold and has a bar under it; the brake glows
  // red while it holds, also after a quick press, until it is released.
  static const Color kChosen(1.f, 0.78f, 0.25f, 1), kBraking(1.f, 0.35f, 0.3f, 1);
  // Negative means left, positive right and zero straight on, so one branch name is always chosen.
  // Both control sets use the same names, so their lamps light together.
  const char* chosen = turnVal < 0 ? "TurnLeft" : turnVal > 0 ? "TurnRight" : "TurnNone";
  for (auto& [name, lamp] : lamps_) {
    bool lit = name == "BrakePressed" ? isBraking : name == chosen;
    lamp.image->color = lit ? (name == "BrakePressed" ? kBraking : kChosen) : lamp.normal;
    // Compares first so that the mark is switched only when its state changes, not on every frame.
    if (lamp.mark && lamp.mark->activeSelf() != lit) lamp.mark->setActive(lit);
  }
}

// Shared end of a left or right choice: time runs at normal speed again, the sound is unmuted, and
// the tutorial, if the scene has one, gets the named flag.
void TrainController::afterTurn(const char* tutorialFlag) {
  Time::timeScale = 1;
  if (SoundManager::instance) SoundManager::instance->muteStatus("unMute");
  if (Behaviour* tutorial = peers::find("CutSceneManager")) peers::setField(tutorial, tutorialFlag, true);
}

void TrainController::TurnLeft() {
  turnVal = -1;
  afterTurn("leftArrowPress");
}

void TrainController::TurnRight() {
  turnVal = 1;
  afterTurn("rightArrowPress");
}

// Only clears the choice. TurnManager acts on 1 and -1 alone, so a junction that has already
// switched keeps its branch.
void TrainController::TurnNone() { turnVal = 0; }

void TrainController::BrakePressed() {
  startSequence("brakeApplied");
  if (SoundManager::instance && SoundManager::instance->BrakeSource) SoundManager::instance->BrakeSource->play();
}

// Sets the flag at once and again after each of five 0.2 s waits, so even a quick tap brakes for
// about a second: a release inside that span is overridden by the next step. While the flag is
// set, TrainManager holds both levers at 0.
Task TrainController::brakeApplied() {
  isBraking = true;
  for (int i = 0; i < 5; ++i) {
    co_await wait(0.2f);
    isBraking = true;
  }
}

void TrainController::BrakeReleased() {
  isBraking = false;
  if (SoundManager::instance && SoundManager::instance->BrakeSource) SoundManager::instance->BrakeSource->stop();
}

void TrainController::showFace(Toggle* t, const std::string& sprite) {
  if (!t) return;
  if (auto* img = t->gameObject()->getComponent<Image>()) img->sprite = sprite;
}

void TrainController::ToggleGear() {
  bool reverse = (Rev_DriveBtn && Rev_DriveBtn->isOn) || (Rev_DriveDashboardBtn && Rev_DriveDashboardBtn->isOn);
  // The toggle that was just pressed decides, and the other one follows it: otherwise a reverse
  // chosen on one screen could not be taken back from the other.
  for (Toggle* t : {Rev_DriveBtn, Rev_DriveDashboardBtn})
    if (t && t->isOn != gearReverse_) reverse = t->isOn;
  // Example: in reverse both toggles are on. Pressing one off still leaves the "or" above true
  // because of the other, but the pressed toggle now differs from gearReverse_, so reverse becomes
  // false. The new gear is stored only after that comparison, which needs the old one.
  gearReverse_ = reverse;
  // Set without notifying, so bringing the other toggle into line does not count as another press.
  for (Toggle* t : {Rev_DriveBtn, Rev_DriveDashboardBtn})
    if (t) t->setIsOnWithoutNotify(reverse);
  TrainManager* train = TrainManager::instance;
  // TrainManager picks the sign and size of the wheel torque from this flag.
  if (train) train->isReverse = reverse;
  // Each toggle shows the gear that a press would select.
  showFace(Rev_DriveBtn, reverse ? Drive_sprite : Reverse_sprite);
  showFace(Rev_DriveDashboardBtn, reverse ? Drive_sprite_dashboard : Reverse_sprite_dashboard);
  if (train && train->RevCam) train->RevCam->setActive(reverse);
}

void TrainController::CameraCheck() {
  // Steps through 0, 1, 2, 3 and back to 0, with the dashboard shown only at 1. TrainManager
  // leaves the cab view by setting 4 and calling this, which wraps to 0.
  camCount = camCount >= 3 ? 0 : camCount + 1;
  if (camCount == 1) {
    if (Dashboard) Dashboard->setActive(true);
    if (GameUI) GameUI->setActive(false);
    // The dashboard lever takes over the normal lever's value on entry, because from now on Update
    // copies the other way. Without this the throttle would jump to wherever the dashboard lever
    // was left.
    if (Dashboard_Scrollbar && scrollbar) Dashboard_Scrollbar->setValue(scrollbar->value);
  } else {
    if (Dashboard) Dashboard->setActive(false);
    if (GameUI) GameUI->setActive(true);
  }
}

void TrainController::playBonusLevel() {
  static const struct {
    int status, counter;
    const char* scene;
  } table[] = {{1, 1, "bonuslevel1"},
               {2, 3, "bonuslevel3"},
               {3, 6, "bonuslevel6"},
               {4, 9, "bonuslevel9"},
               {5, 12, "bonuslevel12"}};
  // TrainManager::endStation stores this status as levels 3, 6, 9, 12 and 15 are completed. Status
  // 3, from level 9, passes on the count 6 and loads bonuslevel6; a value not in the table, such
  // as 0, does nothing.
  int status = Prefs::getCount("bonusLevelStatus");
  for (auto& row : table) {
    if (row.status != status) continue;
    if (Behaviour* ball = peers::find("GameManagerBall")) peers::setField(ball, "bonusLevelCount", row.counter);
    World::loadScene(row.scene);
    return;
  }
}

void TrainController::SetDelayOnPause() { Time::timeScale = 0; }

void TrainController::OnClick(std::string id) {
  auto resume = [this] {
    // A pause whose freeze is still pending must not freeze the game after it was left.
    cancelInvoke("SetDelayOnPause");
    Time::timeScale = 1;
  };
  if (id == "PauseBtn") {
    if (PausePopUp) PausePopUp->setActive(true);
    // The freeze comes 0.1 s after the panel is shown. It is started by name, so this text, the
    // one in cancelInvoke and the one in describe must stay the same.
    invoke("SetDelayOnPause", 0.1f);
  } else if (id == "pResume") {
    resume();
    if (PausePopUp) PausePopUp->setActive(false);
  } else if (id == "pRestart") {
    resume();
    if (PausePopUp) PausePopUp->setActive(false);
    loadViaLoading(World::activeSceneName());
  } else if (id == "pHome") {
    resume();
    loadViaLoading("Menu");
  } else if (id == "Retry") {
    loadViaLoading(World::activeSceneName());
  } else if (id == "LF_Home" || id == "LC_Home") {
    loadViaLoading("Menu");
  } else if (id == "Garage") {
    loadViaLoading("TrainSelection");
  } else if (id == "levelSelect") {
    loadViaLoading("LevelSelection");
  } else if (id == "Next") {
    loadViaLoading(currentDrivingLevelScene());
  } else if (id == "More Games") {
    SystemServices::openUrl(Settings::get("more_games_url"));
  } else if (id == "Rate Us") {
    SystemServices::openUrl(Settings::get("rate_url"));
  }
}

// The names given here are also used as text: startSequence looks for "brakeApplied" and invoke
// for "SetDelayOnPause", so renaming one means changing its callers too.
void TrainController::describe(Describe<TrainController>& d) {
  d.field("scrollbar", &TrainController::scrollbar)
      .field("Dashboard_Scrollbar", &TrainController::Dashboard_Scrollbar)
      .field("isBraking", &TrainController::isBraking, false)
      .field("isPanicBrakes", &TrainController::isPanicBrakes, false)
      .field("turnVal", &TrainController::turnVal, 0)
      .field("PausePopUp", &TrainController::PausePopUp)
      .field("LC_PopUp", &TrainController::LC_PopUp)
      .field("LF_PopUp", &TrainController::LF_PopUp)
      .field("NextLevelPopUp", &TrainController::NextLevelPopUp)
      .field("Speed_text", &TrainController::Speed_text)
      .field("Time_text", &TrainController::Time_text)
      .field("LC_Distance", &TrainController::LC_Distance)
      .field("LC_Score", &TrainController::LC_Score)
      .field("LC_TotalScore", &TrainController::LC_TotalScore)
      .field("trains", &TrainController::trains)
      .field("Rev_DriveBtn", &TrainController::Rev_DriveBtn)
      .field("Rev_DriveDashboardBtn", &TrainController::Rev_DriveDashboardBtn)
      .field("Reverse_sprite", &TrainController::Reverse_sprite, "hud_gear_reverse")
      .field("Drive_sprite", &TrainController::Drive_sprite, "hud_gear_forward")
      .field("Reverse_sprite_dashboard", &TrainController::Reverse_sprite_dashboard, "hud_gear_reverse")
      .field("Drive_sprite_dashboard", &TrainController::Drive_sprite_dashboard, "hud_gear_forward")
      .field("mainCam", &TrainController::mainCam)
      .field("levelNo", &TrainController::levelNo)
      .field("applyBreaksText", &TrainController::applyBreaksText)
      .field("camCount", &TrainController::camCount, 0)
      .field("Dashboard", &TrainController::Dashboard)
      .field("GameUI", &TrainController::GameUI)
      .op("TurnLeft", &TrainController::TurnLeft)
      .op("TurnRight", &TrainController::TurnRight)
      .op("TurnNone", &TrainController::TurnNone)
      .op("BrakePressed", &TrainController::BrakePressed)
      .op("BrakeReleased", &TrainController::BrakeReleased)
      .op("ToggleGear", &TrainController::ToggleGear)
      .op("CameraCheck", &TrainController::CameraCheck)
      .op("playBonusLevel", &TrainController::playBonusLevel)
      .op("OnClick", &TrainController::OnClick)
      .op("SetDelayOnPause", &TrainController::SetDelayOnPause)
      .sequence("brakeApplied", &TrainController::brakeApplied);
}
