// Drawn poses between fixed steps. Physics moves objects once per fixed step (0.02 s), while
// frames come at whatever rate the display runs; drawing the pose of the last step makes motion
// judder. The objects that physics moves are recorded before and after every step, and the
// renderer (and every camera that follows them) reads their pose blended between the last two
// steps by how far the frame stands into the next one. Game logic keeps the real transforms.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/math.h"

class GameObject;
class Transform;

class Interpolation {
 public:
  // A source lists the objects whose pose a fixed step may change (rigid bodies, rail cars...).
  // Sources are kept by name; adding one again replaces it.
  using Source = std::function<void(std::vector<GameObject*>&)>;
  static void addSource(const std::string& name, Source fn);

  // Called by the frame loop around every fixed step, and once after the steps of a frame.
  static void beforeStep();
  static void afterStep();
  static void setAlpha(float a);
  static float alpha();  // 0 = the pose before the last step, 1 = the pose after it

  // Off draws every object at its pose after the last step (setting `render_interpolation`).
  static void setEnabled(bool on);
  static bool enabled();
  static void clear();  // a new scene: nothing recorded

  // The world matrix an object is drawn with: its own, or moved with the nearest ancestor (or
  // itself) that physics moves, blended between that object's last two step poses. An object
  // placed by game code after the last step is drawn where it stands.
  static Mat4 drawnMatrix(const GameObject& o);
  // The same for a caller that walks the same objects every frame and keeps what it can: the
  // object's anchor (its nearest recorded ancestor, or itself, or null), which stays right while
  // anchorsVersion() does, and the drawn matrix from the object's world matrix and that anchor.
  static const GameObject* anchorOf(const GameObject& o);
  static uint64_t anchorsVersion();
  static Mat4 drawnMatrix(const Mat4& world, const GameObject* anchor);
  static Vec3 drawnPosition(const Transform& t);
  static Quat drawnRotation(const Transform& t);
  // Whether any recorded object moved over the last step (nothing to blend otherwise).
  static bool anyMoving();
};
