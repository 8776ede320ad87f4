// The guided first drive.
#include "tutorial/CutSceneManager.h"

#include "core/GameManager1.h"
#include "driving/Orbit.h"
#include "driving/SoundManager.h"
#include "driving/TrainController.h"
#include "driving/TrainManager.h"
#include "platform/object.h"
#include "platform/time.h"

CutSceneManager* CutSceneManager::instance = nullptr;

namespace {
void show(GameObject* o, bool on) {
  if (o) o->setActive(on);
}
bool showing(GameObject* o) { return o && o->activeInHierarchy(); }
void mute(const char* status) {
  if (SoundManager::instance) SoundManager::instance->muteStatus(status);
}
bool paused() {
  TrainController* tc = TrainController::instance;
  return tc && showing(tc->PausePopUp);
}
}  // namespace

void CutSceneManager::Awake() { becomeInstance(instance); }

void CutSceneManager::Start() { startSequence("afterCreation", afterCreation()); }

Task CutSceneManager::afterCreation() {
  co_await wait(0.f);
  speak(1);
}

void CutSceneManager::speak(int n) {
  // A second introduction takes the place of one that is still running, so the two never talk
  // over each other.
  if (n == 1 && introRunning_) stopSequence("ziruzSpeakingText");
  startSequence("ziruzSpeakingText", ziruzSpeakingText(n));
}

void CutSceneManager::say(const std::string& line) {
  if (ziruzText) ziruzText->text = line;
  if (SoundManager::instance) SoundManager::instance->playPopUpSound();
}

void CutSceneManager::freeze(Freeze why) {
  freeze_ = why;
  mute("mute");
  Time::timeScale = 0;
}

// The freeze belongs to the tutorial until the asked control is used: a pause menu's resume
// does not end it, and a scene left while it holds does not start the next one frozen. Looked
// at after every update of the frame, so that a resume by a key shortcut, answered in an update
// that runs after this component's, still leaves no step of the game unfrozen.
void CutSceneManager::LateUpdate() {
  if (freeze_ == Freeze::Left && leftArrowPress) freeze_ = Freeze::None;
  if (freeze_ == Freeze::Right && rightArrowPress) freeze_ = Freeze::None;
  if (freeze_ != Freeze::None && Time::timeScale != 0 && !paused()) freeze(freeze_);
}

void CutSceneManager::OnDestroy() {
  if (freeze_ != Freeze::None) Time::timeScale = 1;
}

Task CutSceneManager::callCutScene() {
  co_await wait(1.f);
  speak(1);
}

Task CutSceneManager::ziruzSpeakingText(int n) {
  if (n == 1) {
    introRunning_ = true;
    co_await introduction();
    introRunning_ = false;
  } else if (n == 2) {
    co_await afterHorn();
  } else if (n == 3) {
    co_await greenSignal();
  }
}

Task CutSceneManager::introduction() {
  if (TrainController* tc = TrainController::instance; tc && tc->mainCam)
    if (auto* orbit = tc->mainCam->getComponent<Orbit>()) orbit->setEnabled(true);
  co_await wait(2.f);
  show(ziruzTray, true);
  co_await wait(1.f);
  static const struct {
    const char* line;
    float after;
  } lines[] = {{"Hey There, I am ziruz !!", 3},
               {"Station incharge told me that you are a new driver.", 3},
               {"Don't worry, i will help you to drive this monster !!", 3},
               {"Let's start with a blow of a horn !!", 2},
               {"Press, hold and release the horn button.", 1}};
  for (auto& l : lines) {
    say(l.line);
    co_await wait(l.after);
  }
  show(hornUI, true);
}

void CutSceneManager::hornPressedDone() {
  // Only the release that answers the introduction moves the drive on: a later horn (at a red
  // signal, say) must not replay the start and let go of the brake.
  if (hornDone_ || !showing(hornUI)) return;
  hornDone_ = true;
  speak(2);
}

Task CutSceneManager::afterHorn() {
  co_await wait(0.5f);
  if (TrainController::instance) TrainController::instance->isBraking = false;
  say("Great start !!");
  co_await wait(2.f);
  say("Now, drag this lever up..");
  show(scrollBarUI, true);
}

void CutSceneManager::showArrows(std::string arrowType) {
  show(scrollBarUI, false);
  if (arrowType == "left") {
    show(ziruzTray, true);
    say("Press the left arrow button, as the straight track is blocked.");
    show(leftUI, true);
    if (!leftArrowPress) freeze(Freeze::Left);
  } else if (arrowType == "right") {
    show(leftUI, false);
    say("Now press the right arrow button.");
    show(rightUI, true);
    if (!rightArrowPress) freeze(Freeze::Right);
  }
}

void CutSceneManager::signalInfront(std::string stopType) {
  if (stopType == "Signal") {
    say("Always stop on the red signal for the other train to pass.");
    if (showing(rightUI)) freeze(Freeze::Brake);
    show(rightUI, false);
  } else {
    say("Station ahead, stop the train !!");
    show(scrollBarUI, false);
    freeze(Freeze::Brake);
  }
  show(ziruzTray, true);
  show(brakesUI, true);
}

void CutSceneManager::stopButtonPress() { startSequence("brakesApplied"); }

Task CutSceneManager::brakesApplied() {
  mute("unMute");
  Time::timeScale = 1;
  freeze_ = Freeze::None;
  for (int i = 0; i < 5; ++i) {
    if (TrainController::instance) TrainController::instance->isBraking = true;
    co_await wait(0.2f);
  }
  if (TrainController::instance) TrainController::instance->isBraking = true;
}

void CutSceneManager::onGreenSignal() { speak(3); }

Task CutSceneManager::greenSignal() {
  co_await wait(0.f);
  // Hiding the brake button lets go of the brake: a quick press latches it, and with the
  // button gone the player could never release it again.
  if (TrainController* tc = TrainController::instance) {
    tc->stopSequence("brakeApplied");
    stopSequence("brakesApplied");
    if (tc->isBraking) tc->BrakeReleased();
  }
  show(brakesUI, false);
  if (SoundManager::instance) SoundManager::instance->playPopUpSound();
  if (ziruzText) ziruzText->text = "Now, drag the lever again";
  show(scrollBarUI, true);
}

Task CutSceneManager::showZiruzLevelCompleteTray() {
  GameManager1* gm = GameManager1::getInstance();
  // A level that failed before the train came in is not celebrated.
  if (gm && gm->isGameOver) co_return;
  // The level is over once the train is in the station: the train is held there and neither the
  // clock nor an AI train can fail it while Ziruz speaks and the gift box waits.
  arrived_ = true;
  if (gm) gm->isGameOver = true;
  stopSequence("ziruzSpeakingText");
  if (TrainController::instance) TrainController::instance->isBraking = true;
  show(ziruzTray, false);
  co_await wait(0.f);
  show(ziruzCompleteTray, true);
  if (SoundManager::instance) SoundManager::instance->playRewardPopSound();
  co_await wait(1.f);
  if (ziruzTextLC) ziruzTextLC->text = "Hey, you did excellent dedadu !!";
  co_await wait(5.f);
  if (ziruzTextLC) ziruzTextLC->text = " And here is your reward !!";
  co_await wait(2.f);
  if (ziruzTextLC) ziruzTextLC->text = "";
  show(giftBox, true);
}

void CutSceneManager::showLevelComplete() {
  // The reward and the completion come once, however often the box is tapped.
  if (rewarded_) return;
  rewarded_ = true;
  if (SoundManager::instance) SoundManager::instance->playRewardSound();
  GameManager1::changeCoins(2000);
  startSequence("closeGiftBoxPopUp");
}

Task CutSceneManager::closeGiftBoxPopUp() {
  co_await wait(1.f);
  show(ziruzCompleteTray, false);
  show(giftBox, false);
  // The arrival marked the level over to hold it; the completion proper comes now.
  GameManager1* gm = GameManager1::getInstance();
  if (arrived_ && gm) gm->isGameOver = false;
  if (TrainManager::instance) TrainManager::instance->endStation();
}

void CutSceneManager::skipScene(std::string sceneToBeSkip) {
  if (sceneToBeSkip == "trainScene") {
    if (TrainManager* tm = TrainManager::instance; tm && tm->thisTrain)
      tm->thisTrain->transform.setLocalPosition(trainScenePosition);
  } else if (sceneToBeSkip == "stationInChargeDialogue") {
    stopSequence("callCutScene");
    speak(1);
  }
}

void CutSceneManager::describe(Describe<CutSceneManager>& d) {
  d.field("ziruzTray", &CutSceneManager::ziruzTray)
      .field("ziruzText", &CutSceneManager::ziruzText)
      .field("scrollBarUI", &CutSceneManager::scrollBarUI)
      .field("brakesUI", &CutSceneManager::brakesUI)
      .field("hornUI", &CutSceneManager::hornUI)
      .field("leftUI", &CutSceneManager::leftUI)
      .field("rightUI", &CutSceneManager::rightUI)
      .field("leftArrowPress", &CutSceneManager::leftArrowPress, false)
      .field("rightArrowPress", &CutSceneManager::rightArrowPress, false)
      .field("ziruzCompleteTray", &CutSceneManager::ziruzCompleteTray)
      .field("ziruzTextLC", &CutSceneManager::ziruzTextLC)
      .field("giftBox", &CutSceneManager::giftBox)
      .field("trainScenePosition", &CutSceneManager::trainScenePosition)
      .op("hornPressedDone", &CutSceneManager::hornPressedDone)
      .op("showArrows", &CutSceneManager::showArrows)
      .op("signalInfront", &CutSceneManager::signalInfront)
      .op("stopButtonPress", &CutSceneManager::stopButtonPress)
      .op("onGreenSignal", &CutSceneManager::onGreenSignal)
      .op("showLevelComplete", &CutSceneManager::showLevelComplete)
      .op("skipScene", &CutSceneManager::skipScene)
      .op("ziruzSpeakingText", &CutSceneManager::speak)
      .sequence("callCutScene", &CutSceneManager::callCutScene)
      .sequence("brakesApplied", &CutSceneManager::brakesApplied)
      .sequence("showZiruzLevelCompleteTray", &CutSceneManager::showZiruzLevelCompleteTray)
      .sequence("closeGiftBoxPopUp", &CutSceneManager::closeGiftBoxPopUp);
}
