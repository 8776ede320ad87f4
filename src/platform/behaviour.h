// The base of every component: lifecycle callbacks, timed sequences and delayed calls by name.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/sequence.h"

class GameObject;
class Transform;
class Collider;
struct Collision;
class Collider2D;
struct Collision2D;
struct ComponentDesc;

class Behaviour {
 public:
  Behaviour() = default;
  virtual ~Behaviour();
  Behaviour(const Behaviour&) = delete;
  Behaviour& operator=(const Behaviour&) = delete;

  // Lifecycle, in the order the engine calls it.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The engine's own versions do nothing but note that a class has none of its own, so that
  // the per-frame passes skip it from then on (most components, meshes and colliders among them).
  virtual void FixedUpdate() { idle_ |= kIdleFixed; }
  virtual void Update() { idle_ |= kIdleUpdate; }
  virtual void LateUpdate() { idle_ |= kIdleLate; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Contacts and taps.
  virtual void OnTriggerEnter(Collider* other) {}
  virtual void OnTriggerStay(Collider* other) {}
  virtual void OnTriggerExit(Collider* other) {}
  virtual void OnCollisionEnter(const Collision& c) {}
  virtual void OnTriggerEnter2D(Collider2D* other) {}
  virtual void OnTriggerExit2D(Collider2D* other) {}
  virtual void OnCollisionEnter2D(const Collision2D& c) {}
  virtual void OnTap() {}
  virtual void OnApplicationPause(bool paused) {}

  GameObject* gameObject() const { return object_; }
  Transform& transform() const;
  const std::string& typeName() const;
  const ComponentDesc* desc() const { return desc_; }

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  bool isActiveAndEnabled() const;

  // Timed sequences. Starting runs the sequence at once up to its first wait.
  void startSequence(const std::string& name, Task task);
  void startSequence(const std::string& name);  // a sequence the class describes by name
  void stopSequence(const std::string& name);
  void stopAllSequences();
  bool isSequenceRunning(const std::string& name) const;

  // Delayed calls of a named operation; the operation is a described one unless given.
  void invoke(const std::string& name, float delay);
  void invoke(const std::string& name, float delay, std::function<void()> fn);
  void invokeRepeating(const std::string& name, float delay, float rate);
  void invokeRepeating(const std::string& name, float delay, float rate, std::function<void()> fn);
  void cancelInvoke(const std::string& name);
  void cancelInvoke();
  bool isInvoking(const std::string& name) const;

  // Calls a described operation by name with an optional argument text.
  bool callOperation(const std::string& op, const std::string& arg = "");

 protected:
  // A singleton's Awake calls this; the engine clears the slot when this component dies.
  template <class T>
  void becomeInstance(T*& slot) {
    slot = static_cast<T*>(this);
    T** s = &slot;
    T* self = static_cast<T*>(this);
    instanceClear_.push_back([s, self] {
      if (*s == self) *s = nullptr;
    });
  }

 public:
  // Engine bookkeeping: read and written by the engine layer only, never by game code.
  std::function<void()> operationByName(const std::string& name);
  void reapSequences();

  GameObject* object_ = nullptr;
  const ComponentDesc* desc_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  static constexpr uint8_t kIdleFixed = 1, kIdleUpdate = 2, kIdleLate = 4;
  uint8_t idle_ = 0;  // passes this component has no code for
  bool onEnabled_ = false;  // OnEnable ran and OnDisable has not
  bool dead_ = false;
  bool defaultsApplied_ = false;
  size_t slot_ = size_t(-1);  // position in the engine's update list
  uint64_t regSeq_ = 0;       // registration order: the order of every per-frame pass
  uint8_t inPasses_ = 0;      // the per-frame passes whose lists hold this component
  bool startQueued_ = false;  // waiting in the engine's list of Start calls
  int16_t uiKinds_ = -1;      // what the UI layout found this component to be (-1: not looked)
  std::vector<std::unique_ptr<SequenceState>> sequences_;
  std::vector<std::function<void()>> instanceClear_;
};
