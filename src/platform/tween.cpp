// Tween bookkeeping and the system that advances tweens after the frame's LateUpdate.
#include "platform/tween.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace {
// Runs timed animations of an object's scale or of a plain number. Tween::scale and Tween::value
// append a state to one shared list and hand back only its id; every handle setter looks that id
// up again, so a setter on a finished or cancelled tween does nothing. Tween::update, driven by
// the system's lateUpdate, adds the frame's time, applies the eased value and runs the callbacks.
// Cancelling a tween or destroying its object only sets a flag, and flagged entries leave the list
// at the end of update, so a callback can cancel without shifting the walk.
struct TweenState {
  int id = 0;
  GameObject* obj = nullptr;
  bool isScale = false;
  Vec3 from{0}, to{1};
  float fromValue = 0, toValue = 1;
  float duration = 0, delay = 0, elapsed = 0;
  Ease ease = Ease::OutExpo;
  bool unscaled = false;
  bool removed = false;
  uint64_t startFrame = 0;
  std::function<void()> onComplete;
  std::function<void(float)> onUpdate;
  GameObject* completeTarget = nullptr;  // by-name callbacks die with their target
  GameObject* updateTarget = nullptr;
};

struct TweenWorld {
  // Held by pointer so that a state keeps its address when a callback starts a tween and the
  // vector grows during update.
  std::vector<std::unique_ptr<TweenState>> tweens;
  // Starts at 1 because 0 is the id of a default handle and must match no tween.
  int nextId = 1;
};

TweenWorld& tw() {
  static TweenWorld w;
  return w;
}

TweenState* findTween(int id) {
  for (auto& t : tw().tweens)
    if (t->id == id && !t->removed) return t.get();
  return nullptr;
}

TweenHandle start(GameObject* obj, float seconds) {
  auto t = std::make_unique<TweenState>();
  t->id = tw().nextId++;
  t->obj = obj;
  t->duration = std::max(0.f, seconds);
  t->startFrame = Time::frameCount;
  int id = t->id;
  tw().tweens.push_back(std::move(t));
  return TweenHandle(id);
}

// Calls `op` on the first component of `target` that has it, with an optional argument.
void callByName(GameObject* target, const std::string& op, const std::string& arg) {
  if (!target || target->destroyed()) return;
  for (auto& c : target->components())
    if (c->desc() && c->desc()->ops.count(op)) {
      c->callOperation(op, arg);
      return;
    }
  LOG_WARN("tween callback: object '{}' has no operation '{}'", target->name, op);
}

// Shortest text that reads back as the same float, with a point as decimal mark in any locale:
// 0.1f gives "0.1".
std::string numberText(float v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// The update callback gets the eased fraction for a scale tween but the number itself for a value
// tween. With OutBack both pass their end before settling.
void apply(TweenState& t, float fraction) {
  float k = easeValue(t.ease, fraction);
  if (t.isScale) {
    t.obj->transform.setLocalScale(t.from + (t.to - t.from) * k);
    if (t.onUpdate) t.onUpdate(k);
  } else {
    float v = t.fromValue + (t.toValue - t.fromValue) * k;
    if (t.onUpdate) t.onUpdate(v);
  }
}

// Also stops a tween whose own object lives on but whose callback target is going, since its
// lambda holds that target as a raw pointer. No completion call follows.
void forget(GameObject* o) {
  for (auto& t : tw().tweens)
    if (t->obj == o || t->completeTarget == o || t->updateTarget == o) t->removed = true;
}

class TweenSystem : public System {
 public:
  const char* name() const override { return "tween"; }
  void lateUpdate() override { Tween::update(Time::deltaTime, Time::unscaledDeltaTime); }
};
}  // namespace

float easeValue(Ease e, float t) {
  t = clamp01(t);
  switch (e) {
    case Ease::Linear:
      return t;
    case Ease::OutExpo:
      // The curve alone stops at 1 - 2^-10, about 0.999, so the end is returned as exactly 1.
      return t >= 1.f ? 1.f : 1.f - std::pow(2.f, -10.f * t);
    case Ease::OutQuad:
      return 1.f - (1.f - t) * (1.f - t);
    case Ease::InOutQuad:
      return t < 0.5f ? 2.f * t * t : 1.f - std::pow(-2.f * t + 2.f, 2.f) / 2.f;
    case Ease::OutBack: {
      const float c1 = 1.70158f, c3 = c1 + 1.f;
      // Overshoots on the way: t = 0.5 gives about 1.09, then it falls back to 1.
      return 1.f + c3 * std::pow(t - 1.f, 3.f) + c1 * std::pow(t - 1.f, 2.f);
    }
  }
  return t;
}

bool TweenHandle::running() const { return findTween(id_) != nullptr; }

TweenHandle& TweenHandle::setDelay(float seconds) {
  if (auto* t = findTween(id_)) t->delay = std::max(0.f, seconds);
  return *this;
}

TweenHandle& TweenHandle::setEase(Ease e) {
  if (auto* t = findTween(id_)) t->ease = e;
  return *this;
}

TweenHandle& TweenHandle::setFrom(const Vec3& from) {
  if (auto* t = findTween(id_); t && t->isScale) {
    t->from = from;
    t->obj->transform.setLocalScale(from);
  }
  return *this;
}

TweenHandle& TweenHandle::setFrom(float from) {
  if (auto* t = findTween(id_)) {
    if (t->isScale) return setFrom(Vec3(from));
    t->fromValue = from;
  }
  return *this;
}

TweenHandle& TweenHandle::setIgnoreTimeScale(bool on) {
  if (auto* t = findTween(id_)) t->unscaled = on;
  return *this;
}

TweenHandle& TweenHandle::setOnComplete(std::function<void()> fn) {
  if (auto* t = findTween(id_)) t->onComplete = std::move(fn);
  return *this;
}

TweenHandle& TweenHandle::setOnUpdate(std::function<void(float)> fn) {
  if (auto* t = findTween(id_)) t->onUpdate = std::move(fn);
  return *this;
}

TweenHandle& TweenHandle::setOnComplete(GameObject* target, const std::string& op) {
  if (auto* t = findTween(id_)) {
    // Recorded beside the lambda so that forget can find the tween by its target.
    t->completeTarget = target;
    t->onComplete = [target, op] { callByName(target, op, ""); };
  }
  return *this;
}

TweenHandle& TweenHandle::setOnUpdate(GameObject* target, const std::string& op) {
  if (auto* t = findTween(id_)) {
    t->updateTarget = target;
    t->onUpdate = [target, op](float v) { callByName(target, op, numberText(v)); };
  }
  return *this;
}

// A null or destroyed object yields the default handle, on which setters have no effect. A tween
// already running on the object is not cancelled; both then write the scale, the later in the list
// last.
TweenHandle Tween::scale(GameObject* obj, const Vec3& to, float seconds) {
  if (!obj || obj->destroyed()) return {};
  TweenHandle h = start(obj, seconds);
  TweenState* t = findTween(h.id());
  t->isScale = true;
  t->from = obj->transform.localScale();
  t->to = to;
  return h;
}

TweenHandle Tween::value(GameObject* obj, float from, float to, float seconds) {
  if (!obj || obj->destroyed()) return {};
  TweenHandle h = start(obj, seconds);
  TweenState* t = findTween(h.id());
  t->fromValue = from;
  t->toValue = to;
  return h;
}

void Tween::cancel(GameObject* obj) {
  for (auto& t : tw().tweens)
    if (t->obj == obj) t->removed = true;
}

void Tween::cancel(int id) {
  if (auto* t = findTween(id)) t->removed = true;
}

bool Tween::isTweening(GameObject* obj) {
  for (auto& t : tw().tweens)
    if (t->obj == obj && !t->removed) return true;
  return false;
}

int Tween::count() {
  int n = 0;
  for (auto& t : tw().tweens) n += t->removed ? 0 : 1;
  return n;
}

void Tween::update(float dt, float unscaledDt) {
  auto& list = tw().tweens;
  // Callbacks may start or cancel tweens: walk the tweens present now, by index.
  size_t n = list.size();
  for (size_t i = 0; i < n && i < list.size(); ++i) {
    TweenState* t = list[i].get();
    // A tween started in this frame waits for the next one, so it is not charged for time that
    // passed before it existed.
    if (t->removed || t->startFrame == Time::frameCount) continue;
    t->elapsed += t->unscaled ? unscaledDt : dt;
    // A little slack, as for sequences: n frames of dt add up to n*dt only nearly.
    if (t->elapsed < t->delay - 1e-5f) continue;
    float run = std::max(0.f, t->elapsed - t->delay);
    // True at once for a zero duration, which also keeps the division below from having a zero
    // divisor. With delay 0.5 and duration 0.3, an elapsed time of 0.65 gives run 0.15 and
    // fraction 0.5.
    bool done = run >= t->duration - 1e-5f;
    apply(*t, done ? 1.f : run / t->duration);
    // The update callback may have cancelled this tween, and then completion must not fire.
    if (!done || t->removed) continue;
    // Flagged before the callback, so that isTweening and count no longer include it there.
    t->removed = true;
    if (t->onComplete) {
      // Moved to a local so that the function outlives its state if it calls Tween::clear.
      auto fn = std::move(t->onComplete);
      fn();
    }
  }
  list.erase(std::remove_if(list.begin(), list.end(), [](auto& t) { return t->removed; }), list.end());
}

void Tween::clear() { tw().tweens.clear(); }

void installTweenSystem() {
  static bool listening = false;
  // The listener is added once per process, while each install drops old tweens and adds a new
  // system.
  if (!listening) {
    listening = true;
    World::addDestroyListener(forget);
  }
  Tween::clear();
  Engine::addSystem(std::make_shared<TweenSystem>());
}
