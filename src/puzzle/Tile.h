// One puzzle tile: its kind, its connection points, the pop-in when the level opens, the quarter
// turn and the collapse of tiles off the path once the goal is reached.
#pragma once
#include <string>

#include "platform/registry.h"

class Rigidbody2D;

class Tile : public Behaviour {
 public:
  static float movSpeed;  // world units per second of a slide

  std::string type;
  bool isStartTile = false;
  bool isGoalTile = false;
  bool isFixed = false;
  bool isSolid = false;
  bool isRotatable = false;
  bool p1Connected = false;
  bool p2Connected = false;
  int row = 0;
  int column = 0;
  bool rotating = false;
  GameObject* connectionPoint1 = nullptr;
  GameObject* connectionPoint2 = nullptr;
  bool connected = false;
  float rotationSpeed = 900;
  bool scaleAnim = false;
  float randomTime = 0;
  float timer = 0;
  Rigidbody2D* rb = nullptr;
  float rotation = 0;
  float targetZ = 0;

  Vec3 getConnectionPoint1Pos() const;
  bool IsConnected();
  void BeginRotation();
  void ScaleAnim();

  void Awake() override;
  void Update() override;
  static void describe(Describe<Tile>& d);

 private:
  void setLook(const Color& c);
  bool hidden_ = false;
};
