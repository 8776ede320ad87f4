// Train motion and track events.
#include "driving/TrainManager.h"

#include <cmath>

#include "core/GameEnums1.h"
#include "core/GameManager1.h"
#include "driving/LevelManager.h"
#include "driving/Peers.h"
#include "driving/TrainController.h"
#include "platform/log.h"
#include "platform/physics/rail.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/time.h"

TrainManager* TrainManager::instance = nullptr;

namespace {
constexpr float kForwardTorque = 20000;
constexpr float kReverseTorque = -40000;
constexpr float kDummyTorque = 200;
constexpr int kOverspeed = 150;

void help(const char* op) {
  if (Behaviour* h = peers::find("HelpManager")) h->callOperation(op);
}
}  // namespace

void TrainManager::Awake() {
  becomeInstance(instance);
  thisTrain = gameObject();
}

void TrainManager::Start() {
  if (GameManager1* gm = GameManager1::getInstance()) gm->isGameOver = false;
  startPos = transform().localPosition();
  isLevel1 = World::activeSceneName() == "Level1";
}

void TrainManager::torqueAll(float t) {
  for (Rigidbody* w : wheelBody)
    if (w) w->AddRelativeTorque(Vec3(t, 0, 0));
}

void TrainManager::standStill() {
  if (auto* consist = gameObject()->getComponent<RailConsist>()) consist->setSpeed(0);
}

void TrainManager::FixedUpdate() {
  // A train that ran into an obstacle stays where it hit it, whatever the lever or a slope says.
  if (wrecked_) standStill();
  if (isDummyAI) {
    torqueAll(kDummyTorque);
    return;
  }
  dist = glm::length(transform().localPosition() - startPos);
  TrainController* tc = TrainController::instance;
  if (!tc) return;
  if (tc->isBraking) {
    if (tc->scrollbar) tc->scrollbar->setValue(0);
    if (tc->Dashboard_Scrollbar) tc->Dashboard_Scrollbar->setValue(0);
    return;
  }
  speedSlider = tc->scrollbar ? tc->scrollbar->value : 0;
  if (!isLevel1) {
    if (auto* body = gameObject()->getComponent<Rigidbody>()) body->drag = 1 - speedSlider;
    return;
  }
  // The first level keeps pushing once the lever has been moved, whatever it shows later.
  if (tc->scrollbar && tc->scrollbar->value > 0) onlyOnce = true;
  if (onlyOnce) torqueAll(kForwardTorque);
}

void TrainManager::LateUpdate() {
  if (isDummyAI) return;
  GameManager1* gm = GameManager1::getInstance();
  // The wheels' torque is tuned as the push of one frame at 60 frames a second.
  if (!gm || !gm->isGameOver) torqueAll(Time::perFrameScaled(speedSlider * (isReverse ? kReverseTorque : kForwardTorque)));
  float v = !wheelBody.empty() && wheelBody[0] ? glm::length(wheelBody[0]->velocity()) : 0;
  speed = int(v) * 5;
  TrainController* tc = TrainController::instance;
  if (tc && tc->Speed_text) tc->Speed_text->text = "Speed: " + std::to_string(speed);
  // The warning to brake goes once the train stands, or the level's outcome is decided: it
  // stood over the result panels for good.
  if (tc && tc->applyBreaksText && tc->applyBreaksText->activeSelf() && (speed == 0 || (gm && gm->isGameOver)))
    tc->applyBreaksText->setActive(false);
}

void TrainManager::OnTriggerEnter(Collider* other) {
  GameObject* o = other->gameObject();
  TrainController* tc = TrainController::instance;
  Behaviour* tutorial = peers::find("CutSceneManager");
  if (o->compareTag("AI_Start")) {
    Behaviour* marker = peers::on(o, "AIStartColliderManager");
    if (Behaviour* ai = peers::on(peers::objectField(marker, "_Train"), "AITrainMovement"))
      peers::setField(ai, "_IsStart", true);
  }
  // The first level hands its arrival to the guided drive, which completes the level itself; a
  // first level without the guided drive completes as any other.
  bool guided = tutorial && World::activeSceneName() == "Level1";
  if (o->compareTag("EndStation") && guided) {
    o->setActive(false);
    tutorial->startSequence("showZiruzLevelCompleteTray");
  }
  if (o->compareTag("EndStation") && !guided) endStation();

  const std::string& n = o->name;
  if (n == "stopTrain") {
    o->setActive(false);
    if (tutorial) tutorial->startSequence("callCutScene");
  } else if (n == "BrakeTrigger") {
    help("OnBrakeEnable");
  } else if (n == "TurnTrigger") {
    help("OnTurnEnable");
  } else if (n == "StationTrigger") {
    help("OnWarningEnable");
  } else if (n == "CamTrigger") {
    help("OnCamEnable");
  } else if (n == "TrackStartRight") {
    if (tutorial && !onlyonce1) tutorial->callOperation("showArrows", "right");
    onlyonce1 = true;
  } else if (n == "TrackStartLeft") {
    if (tutorial && !onlyOnce2) tutorial->callOperation("showArrows", "left");
    onlyOnce2 = true;
  } else if (n == "StationAhead") {
    o->setActive(false);
    if (tutorial) tutorial->callOperation("signalInfront", "Station");
  } else if (n == "SignalInfront") {
    o->setActive(false);
    if (tutorial) tutorial->callOperation("signalInfront", "Signal");
  } else if (n == "OverspeedTrigger") {
    if (speed > kOverspeed && tc) tc->isPanicBrakes = true;
  } else if (n == "applybreakscollider") {
    if (tc && tc->applyBreaksText) tc->applyBreaksText->setActive(true);
  } else if (n == "CamEffectTrigger") {
    if (tc && tc->camCount == 1) {
      tc->camCount = 4;
      tc->CameraCheck();
    }
  }
}

void TrainManager::OnCollisionEnter(const Collision& c) {
  GameObject* o = c.gameObject;
  if (!o) return;
  GameManager1* gm = GameManager1::getInstance();
  if (o->compareTag("Obstacle") && gm) {
    // A crash stops the train at the obstacle instead of letting it roll on through it, also
    // when a car's own collision check has just failed the level.
    bool failing = !gm->isGameOver;
    TrainController* tc = TrainController::instance;
    if (failing || (tc && tc->LF_PopUp && tc->LF_PopUp->activeSelf())) {
      wrecked_ = true;
      standStill();
    }
    if (failing) {
      if (LevelManager::instance) LevelManager::instance->OnLevelFail();
      gm->isGameOver = true;
    }
  }
  if (o->name == "barricade") {
    barricadeObj = o;
    invoke("barricadeOff", 1.f);
  }
}

void TrainManager::barricadeOff() {
  if (barricadeObj) barricadeObj->setActive(false);
}

void TrainManager::endStation() {
  // A level that has already ended (failed, timed out or completed) is not completed again.
  GameManager1* gm = GameManager1::getInstance();
  if (gm && gm->isGameOver) {
    LOG_INFO("end station reached after the level ended; outcome unchanged");
    return;
  }
  if (GameEnums1::iCurrentLevel > GameEnums1::iTotalLevels) GameEnums1::iCurrentLevel = 1;
  int level = GameEnums1::iCurrentLevel;
  if (Prefs::getCount(GameEnums1::sTotalUnlockedLevels) < level) Prefs::setInt(GameEnums1::sTotalUnlockedLevels, level);
  switch (level) {
    case 3:
      Prefs::setInt("UnblockMode", 1);
      Prefs::setInt("bonusLevelStatus", 1);
      break;
    case 6:
      Prefs::setInt("ManageTrainMode", 1);
      Prefs::setInt("bonusLevelStatus", 2);
      break;
    case 9:
      Prefs::setInt("bonusLevelStatus", 3);
      break;
    case 12:
      Prefs::setInt("bonusLevelStatus", 4);
      break;
    case 15:
      Prefs::setInt("bonusLevelStatus", 5);
      break;
    default:
      break;
  }
  if (LevelManager::instance) LevelManager::instance->startSequence("OnLevelComplete");
  if (gm) gm->isGameOver = true;
  GameEnums1::iCurrentLevel += 1;
}

void TrainManager::describe(Describe<TrainManager>& d) {
  d.field("wheelBody", &TrainManager::wheelBody)
      .field("speedSlider", &TrainManager::speedSlider, 0.f)
      .field("dist", &TrainManager::dist, 0.f)
      .field("startPos", &TrainManager::startPos)
      .field("isReverse", &TrainManager::isReverse, false)
      .field("RevCam", &TrainManager::RevCam)
      .field("isDummyAI", &TrainManager::isDummyAI, false)
      .field("thisTrain", &TrainManager::thisTrain)
      .field("isLevel1", &TrainManager::isLevel1, false)
      .field("onlyOnce", &TrainManager::onlyOnce, false)
      .field("speed", &TrainManager::speed, 0)
      .field("onlyonce1", &TrainManager::onlyonce1, false)
      .field("onlyOnce2", &TrainManager::onlyOnce2, false)
      .field("barricadeObj", &TrainManager::barricadeObj)
      .op("endStation", &TrainManager::endStation)
      .op("barricadeOff", &TrainManager::barricadeOff);
}
