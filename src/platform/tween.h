// Tweens: an object's scale or a plain number animated over time with a delay and an easing,
// calling back at every step and at the end. An engine system advances them once a frame.
//   Tween::scale(panel, Vec3(1), 0.3f).setFrom(Vec3(0)).setDelay(0.5f).setOnComplete(self, "done");
#pragma once
#include <functional>
#include <string>

#include "platform/math.h"

class GameObject;

enum class Ease { Linear, OutExpo, OutQuad, InOutQuad, OutBack };

// The eased fraction of a tween at the linear fraction t (0..1).
float easeValue(Ease e, float t);

// Settings of a tween just started. Setters chain; a handle outlives its tween harmlessly.
class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(int id) : id_(id) {}
  int id() const { return id_; }
  bool running() const;

  TweenHandle& setDelay(float seconds);
  TweenHandle& setEase(Ease e);
  // Scale tweens: the start value, applied at once (the object waits at it through the delay).
  TweenHandle& setFrom(const Vec3& from);
  TweenHandle& setFrom(float from);
  // Unscaled time: the tween runs while the game is frozen (a pause panel popping in).
  TweenHandle& setIgnoreTimeScale(bool on);
  TweenHandle& setOnComplete(std::function<void()> fn);
  TweenHandle& setOnUpdate(std::function<void(float)> fn);
  // By operation name, as a scene would wire it: the first component of `target` that
  // describes the operation is called; the step's value is its argument.
  TweenHandle& setOnComplete(GameObject* target, const std::string& op);
  TweenHandle& setOnUpdate(GameObject* target, const std::string& op);

 private:
  int id_ = 0;
};

class Tween {
 public:
  // Scales `obj` from its current local scale (or setFrom) to `to` over `seconds`.
  static TweenHandle scale(GameObject* obj, const Vec3& to, float seconds);
  // Animates a number from `from` to `to`; setOnUpdate receives each step's value.
  static TweenHandle value(GameObject* obj, float from, float to, float seconds);
  // Removes every tween running on `obj`, without their callbacks.
  static void cancel(GameObject* obj);
  static void cancel(int id);
  static bool isTweening(GameObject* obj);
  static int count();

  // Advances every tween: `dt` scaled, `unscaledDt` real time (the system calls this).
  static void update(float dt, float unscaledDt);
  static void clear();
};

void installTweenSystem();
