// Default keys (the player rebinds them in the settings' [keys] table): W/S or Up/Down move the
// lever; Space brakes; H blows the horn; A/D or Left/Right choose the branch and X straight on;
// R flips the gear; C changes the camera; Escape presses the back or close button of the topmost
// panel (resume on the pause menu, home on a result panel) and pauses when no panel shows. A key
// works its widget only when a tap at the widget's centre would reach it, so nothing under a panel
// moves. Gamepad (its buttons rebindable like the keys): A brakes, X horn, Y camera, d-pad up and
// down move the lever, left and right choose the branch, RB straight on, LB the gear; its left
// stick ("Vertical") and right trigger ("Throttle") move the lever and its left trigger ("Brake")
// brakes. While these controls show, the screen claims the gamepad from the UI focus; under a
// pause or result panel the d-pad and A work the panel's buttons instead.
#include "driving/DrivingKeys.h"

#include <cmath>

#include "driving/TrainController.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/ui_focus.h"
#include "platform/ui_system.h"

namespace {
bool usable(Clickable* c) { return UILayout::reachable(c); }

bool down(const char* action) { return KeyBindings::down(action); }
bool held(const char* action) { return KeyBindings::held(action); }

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
  if (usable(lever)) UIFocus::claimPad();
  if (usable(lever)) {
    float dt = Time::unscaledDeltaTime;
    float move = 0;
    if (held("throttle_up")) move += 1;
    if (held("throttle_down")) move -= 1;
    float stick = Input::axis("Vertical");
    if (std::fabs(stick) > 0.2f) move += stick;
    if (Input::axis("Throttle") > 0.2f) move += Input::axis("Throttle");
    // The brake pins the lever at zero on each fixed step: a key pushing it between those steps
    // would leave a sliver of throttle behind when both are let go in the same frame.
    if (move != 0 && !tc->isBraking) lever->setValue(lever->value + move * leverSpeed * dt);
  }
  hold(held("brake") || Input::axis("Brake") > 0.5f, heldBrake_, brakeButton);
  hold(held("horn"), heldHorn_, hornButton);
  if (down("turn_left")) click(onScreen(leftButton));
  if (down("turn_right")) click(onScreen(rightButton));
  if (down("straight")) click(onScreen(straightButton));
  if (down("reverse")) click(cab ? tc->Rev_DriveDashboardBtn : tc->Rev_DriveBtn);
  if (down("camera")) click(onScreen(cameraButton));
  // Panels cover what lies under them, so of the back buttons only the topmost panel's is
  // reachable; the pause button is reachable only while no panel shows.
  if (Input::backPressed())
    for (const std::string& name : backButtons)
      if (Clickable* c = onScreen(name)) {
        click(c);
        break;
      }
}

void DrivingKeys::defineKeys() {
  const KeyAction actions[] = {
      {"driving", "throttle_up", "Lever forward", "W", {"Up"}, "Pad Up"},
      {"driving", "throttle_down", "Lever back", "S", {"Down"}, "Pad Down"},
      {"driving", "brake", "Brake", "Space", {}, "Pad A"},
      {"driving", "horn", "Horn", "H", {}, "Pad X"},
      {"driving", "turn_left", "Left branch", "A", {"Left"}, "Pad Left"},
      {"driving", "turn_right", "Right branch", "D", {"Right"}, "Pad Right"},
      {"driving", "straight", "Straight on", "X", {}, "Pad RB"},
      {"driving", "reverse", "Forward or reverse", "R", {}, "Pad LB"},
      {"driving", "camera", "Change camera", "C", {}, "Pad Y"},
  };
  for (auto& a : actions) KeyBindings::define(a);
}

void DrivingKeys::describe(Describe<DrivingKeys>& d) {
  d.field("brakeButton", &DrivingKeys::brakeButton, "BrakePressed")
      .field("hornButton", &DrivingKeys::hornButton, "StartHorn")
      .field("leftButton", &DrivingKeys::leftButton, "TurnLeft")
      .field("rightButton", &DrivingKeys::rightButton, "TurnRight")
      .field("straightButton", &DrivingKeys::straightButton, "TurnNone")
      .field("cameraButton", &DrivingKeys::cameraButton, "CameraCheck")
      .field("backButtons", &DrivingKeys::backButtons,
             std::vector<std::string>{"pResume", "LC_Home", "LF_Home", "levelSelect", "PauseBtn"})
      .field("leverSpeed", &DrivingKeys::leverSpeed, 1.f);
}
