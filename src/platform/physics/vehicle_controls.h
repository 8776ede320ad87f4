// The vehicle kit's driver controls: on-screen pedals, steering buttons, a steering wheel that is
// dragged round, tilt steering, the gear lever, the keyboard and a gamepad, all feeding the
// vehicles it drives. Two settings choose the steering: tilt, wheel, or (neither) the buttons.
#pragma once
#include <string>
#include <vector>

#include "platform/registry.h"

class Vehicle;
class Button;
class Scrollbar;
class UIRect;

class VehicleControls : public Behaviour {
 public:
  std::vector<Vehicle*> vehicles;     // the active ones among them take the controls
  Button* throttlePedal = nullptr;
  Button* brakePedal = nullptr;
  Button* steerLeft = nullptr;
  Button* steerRight = nullptr;
  Scrollbar* gear = nullptr;          // 0 drive, 1 reverse
  GameObject* buttonSteering = nullptr;  // shown while the buttons steer
  UIRect* steeringWheel = nullptr;    // shown while the wheel steers; dragged round, and drawn turned
  bool tiltSteering = false;
  bool wheelSteering = false;
  float steerRamp = 2.5f;             // how fast held buttons and keys turn the wheel (full turns a second)
  float wheelLock = 200;              // degrees the on-screen wheel turns to full lock
  float tiltGain = 1.5f;              // for the mouse standing in for tilt: full lock short of the window's edge
  // The actions of the key-binding service that work the pedals and the steering.
  std::string throttleAction = "truck_throttle";
  std::string brakeAction = "truck_brake";
  std::string leftAction = "truck_left";
  std::string rightAction = "truck_right";

  // What the controls asked for this frame.
  float throttle = 0;
  float brake = 0;
  float steer = 0;
  float wheelAngle() const { return wheelAngle_; }

  void Update() override;
  void OnDisable() override;
  static void describe(Describe<VehicleControls>& d);

 private:
  float tilt() const;
  void dragWheel();
  float wheelAngle_ = 0;
  int wheelFinger_ = -1;
  float lastPointerAngle_ = 0;
  float digital_ = 0;
};
