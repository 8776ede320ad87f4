// Key and gamepad mapping: W/S or Up/Down (left stick, right trigger) move the lever; Space (B,
// left trigger) brakes; H (A) blows the horn; A/D or Left/Right (shoulders) choose the branch and
// X (pad left) straight on; R (X) flips the gear; C (Y) changes the camera; Escape (Start) pauses
// and resumes.
#include "driving/DrivingKeys.h"

#include <cmath>

#include "driving/TrainController.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace {
bool usable(Clickable* c) { return c && c->isActiveAndEnabled() && c->interactable; }

bool down(const char* a, const char* b, const char* pad) {
  return Input::getKeyDown(a) || (b && Input::getKeyDown(b)) || Input::getKeyDown(pad);
}
bool held(const char* a, const char* b, const char* pad) {
  return Input::getKey(a) || (b && Input::getKey(b)) || Input::getKey(pad);
}

// The widget of that name that a player can touch now.
Clickable* onScreen(const std::string& name) {
  for (Clickable* c : World::findObjectsOfType<Clickable>())
    if (c->gameObject()->name == name && usable(c)) return c;
  return nullptr;
}

void click(Clickable* c) {
  if (!usable(c)) return;
  c->pointerDown();
  c->click();
  c->pointerUp();
}

// A held control: pressed when its key goes down, released when the key comes up.
void hold(bool on, Clickable*& current, const std::string& name) {
  if (on && !current) {
    current = onScreen(name);
    if (current) current->pointerDown();
  } else if (!on && current) {
    if (!current->gameObject()->destroyed()) current->pointerUp();
    current = nullptr;
  }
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
  hold(held("Space", nullptr, "PadB") || Input::axis("TriggerLeft") > 0.5f, heldBrake_, brakeButton);
  hold(held("H", nullptr, "PadA"), heldHorn_, hornButton);
  if (down("A", "Left", "PadLeftShoulder")) click(onScreen(leftButton));
  if (down("D", "Right", "PadRightShoulder")) click(onScreen(rightButton));
  if (down("X", nullptr, "PadDpadLeft")) click(onScreen(straightButton));
  if (down("R", nullptr, "PadX")) click(cab ? tc->Rev_DriveDashboardBtn : tc->Rev_DriveBtn);
  if (down("C", nullptr, "PadY")) click(onScreen(cameraButton));
  if (down("Escape", nullptr, "PadStart")) {
    if (tc->PausePopUp && tc->PausePopUp->activeInHierarchy()) click(onScreen(resumeButton));
    else click(onScreen(pauseButton));
  }
}

void DrivingKeys::describe(Describe<DrivingKeys>& d) {
  d.field("brakeButton", &DrivingKeys::brakeButton, "BrakePressed")
      .field("hornButton", &DrivingKeys::hornButton, "StartHorn")
      .field("leftButton", &DrivingKeys::leftButton, "TurnLeft")
      .field("rightButton", &DrivingKeys::rightButton, "TurnRight")
      .field("straightButton", &DrivingKeys::straightButton, "TurnNone")
      .field("cameraButton", &DrivingKeys::cameraButton, "CameraCheck")
      .field("pauseButton", &DrivingKeys::pauseButton, "PauseBtn")
      .field("resumeButton", &DrivingKeys::resumeButton, "pResume")
      .field("leverSpeed", &DrivingKeys::leverSpeed, 1.f);
}
