// The rail test track's driver: the keyboard drives its train the way the driving levels do
// (throttle as body drag and wheel torque, brake as wheel drag) and flips its junction.
#pragma once
#include "platform/registry.h"

class Collider;
class RailConsist;
class Text;

class RailTestDriver : public Behaviour {
 public:
  RailConsist* train = nullptr;
  Text* speedText = nullptr;
  Collider* throughTrack = nullptr;
  Collider* branchTrack = nullptr;
  float torque = 20000;
  float brakeDrag = 3;
  float dragspeed = 0.15f;
  float throttle = 0;
  bool braking = false;
  bool reverse = false;

  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override;
  void ToggleJunction();
  static void describe(Describe<RailTestDriver>& d);
};
