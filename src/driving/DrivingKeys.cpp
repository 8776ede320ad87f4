// Key and gamepad mapping: W/S or Up/Down (left stick, right trigger) move the lever; Space (B,
// left trigger) brakes; H (A) blows the horn; A and D (shoulders) choose the branch; R (X) flips
// the gear; C (Y) changes the camera; Escape (Start) pauses and resumes.
#include "driving/DrivingKeys.h"

#include <cmath>

#include "driving/TrainController.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/time.h"

namespace {
bool usable(Clickable* c) { return c && c->isActiveAndEnabled() && c->interactable; }

bool down(const char* a, const char* b, const char* pad) {
  return Input::getKeyDown(a) || (b && Input::getKeyDown(b)) || Input::getKeyDown(pad);
}
bool held(const char* a, const char* b, const char* pad) {
  return Input::getKey(a) || (b && Input::getKey(b)) || Input::getKey(pad);
}

void click(Clickable* c) {
  if (!usable(c)) return;
  c->pointerDown();
  c->click();
  c->pointerUp();
}
}  // namespace

void DrivingKeys::Update() {
  TrainController* tc = TrainController::instance;
  if (!tc) return;
  bool cab = tc->Dashboard && tc->Dashboard->activeInHierarchy();
  Scrollbar* lever = cab ? tc->Dashboard_Scrollbar : tc->scrollbar;
  if (usable(lever)) {
    float dt = Time::unscaledDeltaTime;
    float move = 0;
    if (held("W", "Up", "PadDpadUp")) move += 1;
    if (held("S", "Down", "PadDpadDown")) move -= 1;
    float stick = Input::axis("LeftY");
    if (std::fabs(stick) > 0.2f) move += stick;
    if (Input::axis("TriggerRight") > 0.2f) move += Input::axis("TriggerRight");
    if (move != 0) lever->setValue(lever->value + move * leverSpeed * dt);
  }

  bool brake = held("Space", nullptr, "PadB") || Input::axis("TriggerLeft") > 0.5f;
  if (brake != brakeHeld_ && usable(brakeButton)) {
    brakeHeld_ = brake;
    if (brake) brakeButton->pointerDown();
    else brakeButton->pointerUp();
  }
  bool horn = held("H", nullptr, "PadA");
  if (horn != hornHeld_ && usable(hornButton)) {
    hornHeld_ = horn;
    if (horn) hornButton->pointerDown();
    else hornButton->pointerUp();
  }
  if (down("A", nullptr, "PadLeftShoulder")) click(leftButton);
  if (down("D", nullptr, "PadRightShoulder")) click(rightButton);
  if (down("R", nullptr, "PadX")) click(cab ? tc->Rev_DriveDashboardBtn : tc->Rev_DriveBtn);
  if (down("C", nullptr, "PadY")) click(cameraButton);
  if (down("Escape", nullptr, "PadStart")) {
    if (tc->PausePopUp && tc->PausePopUp->activeInHierarchy()) click(resumeButton);
    else click(pauseButton);
  }
}

void DrivingKeys::describe(Describe<DrivingKeys>& d) {
  d.field("brakeButton", &DrivingKeys::brakeButton)
      .field("hornButton", &DrivingKeys::hornButton)
      .field("leftButton", &DrivingKeys::leftButton)
      .field("rightButton", &DrivingKeys::rightButton)
      .field("cameraButton", &DrivingKeys::cameraButton)
      .field("pauseButton", &DrivingKeys::pauseButton)
      .field("resumeButton", &DrivingKeys::resumeButton)
      .field("leverSpeed", &DrivingKeys::leverSpeed, 1.f);
}
