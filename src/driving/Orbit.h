// The driving level's follow camera: chase (swipe to turn and raise), cab, side and top views,
// damped in height and heading.
#pragma once
#include "platform/math.h"
#include "platform/registry.h"

class Orbit : public Behaviour {
 public:
  static Orbit* instance;
  GameObject* player = nullptr;
  float height = 3.5f;
  float distance = 10;
  float x_point = 0, y_point = 0, width_point = 0, height_point = 0;
  bool isScreenTouched = false;
  Vec3 touch_initialPos{0};
  float x_diff = 0, y_diff = 0;
  float offsetX = 0, offsetY = 0;
  float sensitivity = 0.1f;
  Vec3 rot_offset{0};
  float damp_height = 2;
  float damp_rotation = 3;
  bool isrotateCam = false;
  GameObject* startPos = nullptr;
  GameObject* driverPos = nullptr;
  GameObject* sidePos = nullptr;
  GameObject* topPos = nullptr;

  void Start() override;
  void LateUpdate() override;
  static void describe(Describe<Orbit>& d);

 private:
  void swipe();
  void findAnchors();
};
