// Car movement, signals acting on a train, finishes and crashes.
#include "manage_train/AddForce.h"

#include "manage_train/DetectChild.h"
#include "manage_train/InGameManager.h"
#include "manage_train/LevelManagerPaperTrain.h"
#include "manage_train/SignalManagerPaperTrain.h"
#include "manage_train/SoundManagerPaperTrain.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/physics/physics3d.h"
#include "platform/scene.h"
#include "platform/time.h"

bool AddForce::Traincrash = false;

void AddForce::Awake() {
  TrainStart = true;
  // The crash flag belongs to the level: the level manager clears it when the level starts, so
  // a train that appears after a crash does not set the frozen trains rolling again.
  fr = gameObject()->findChild("Frontdir");
  bk = gameObject()->findChild("Backdir");
  Screen::neverSleep = true;
}

void AddForce::Update() {
  if (!TrainStart || Traincrash) return;
  if (fr && bk) {
    Vec3 d = fr->transform.position() - bk->transform.position();
    if (glm::length(d) > 1e-5f) dir = glm::normalize(d);
  } else {
    dir = transform().forward();
  }
  transform().setPosition(transform().position() + dir * Speed * Time::deltaTime * 50.f);
}

void AddForce::setTrainMoving(bool on) {
  TrainStart = on;
  if (auto* dc = gameObject()->getComponent<DetectChild>())
    for (GameObject* c : dc->child)
      if (c)
        if (auto* car = c->getComponent<AddForce>()) car->TrainStart = on;
}

void AddForce::OnTriggerStay(Collider* other) {
  if (!other || other->gameObject()->name != "Signal") return;
  auto* signal = other->gameObject()->getComponent<SignalManagerPaperTrain>();
  if (!signal) return;
  if (signal->SignalOff && isEngine)
    setTrainMoving(false);
  else
    setTrainMoving(true);
}

void AddForce::OnTriggerEnter(Collider* other) {
  if (!other) return;
  GameObject* o = other->gameObject();
  if (isEngine && o->name == "Signal") {
    auto* signal = o->getComponent<SignalManagerPaperTrain>();
    if (signal && signal->SignalOff)
      if (auto* sound = gameObject()->getComponent<SoundManagerPaperTrain>()) sound->BrakeHorn();
  }
  if (isEngine && other->compareTag("TrainBody")) CheckTraincrash(transform().position());
  if (isLastBogi && o->name == "Finish") {
    LevelManagerPaperTrain* lm = LevelManagerPaperTrain::instance;
    // A train frozen by a crash never arrives.
    if (!lm || Traincrash) return;
    ++lm->Train_reached_count;
    if (GameObject* root = gameObject()->parent()) World::destroy(root);
    lm->CheckForLC();
  }
}

void AddForce::OnCollisionEnter(const Collision& c) {
  if (c.gameObject && c.gameObject->compareTag("Obstacle")) CheckTraincrash(transform().position());
}

void AddForce::CheckTraincrash(Vec3 /*blastPos*/) {
  InGameManager* ui = InGameManager::instance;
  // Once the level is won, or a crash has already ended it, nothing more happens.
  if (Traincrash || (ui && ui->isLevelComplete)) return;
  Speed = 0;
  Traincrash = true;
  if (ui && ui->LevelFail) ui->LevelFail->setActive(true);
}

void AddForce::describe(Describe<AddForce>& d) {
  d.field("TrainStart", &AddForce::TrainStart, true)
      .field("Speed", &AddForce::Speed, 0.043f)
      .field("isEngine", &AddForce::isEngine, false)
      .field("isLastBogi", &AddForce::isLastBogi, false);
}
