// Switch occupancy.
#include "manage_train/SwitchCollision.h"

#include <algorithm>

#include "manage_train/AddForce.h"
#include "platform/object.h"
#include "platform/physics/physics3d.h"

// Keeps one level-wide flag that is the OR of the enabled sensors' touch marks. Each sensor clears
// its own mark in FixedUpdate, a train car's stay sets it again, and the exit of a car marked
// isLastBogi clears it at once.
bool SwitchCollision::inStay = false;
std::vector<SwitchCollision*> SwitchCollision::all_;

namespace {
bool isTrainCar(Collider* c) { return c && c->gameObject()->name.find("TrainEngine") != std::string::npos; }
}  // namespace

void SwitchCollision::OnEnable() {
  all_.push_back(this);
  refresh();
}

void SwitchCollision::OnDisable() {
  all_.erase(std::remove(all_.begin(), all_.end(), this), all_.end());
  refresh();
}

void SwitchCollision::refresh() {
  // With two sensors touched, clearing one leaves the flag true; with none enabled, any_of over
  // the empty list gives false.
  inStay = std::any_of(all_.begin(), all_.end(), [](SwitchCollision* s) { return s->touching_; });
}

// Each step starts empty; the stays of this step fill it again.
void SwitchCollision::FixedUpdate() {
  touching_ = false;
  refresh();
}

void SwitchCollision::OnTriggerStay(Collider* other) {
  if (!isTrainCar(other)) return;
  touching_ = true;
  inStay = true;
}

void SwitchCollision::OnTriggerExit(Collider* other) {
  if (!isTrainCar(other)) return;
  auto* car = other->gameObject()->getComponent<AddForce>();
  if (!car) car = other->gameObject()->getComponentInParent<AddForce>();
  if (car && car->isLastBogi) {
    touching_ = false;
    refresh();
  }
}

void SwitchCollision::describe(Describe<SwitchCollision>&) {}
