// Behaviour: enabling, timed sequences and delayed calls.
#include "platform/behaviour.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/object.h"
#include "platform/registry.h"
#include "platform/time.h"
#include "platform/world_state.h"

// startSequence releases each handle from its Task, so this object owns the coroutine frames and
// must destroy those still left.
Behaviour::~Behaviour() {
  for (auto& s : sequences_)
    if (s->root) s->root.destroy();
}

Transform& Behaviour::transform() const { return object_->transform; }

const std::string& Behaviour::typeName() const {
  // Static because a reference is returned, which must outlive the call.
  static const std::string unknown = "?";
  return desc_ ? desc_->name : unknown;
}

bool Behaviour::isActiveAndEnabled() const {
  return enabled_ && !dead_ && object_ && object_->activeInHierarchy();
}

// The flag is stored even when the object is inactive or not live, but the callbacks then stay
// unrun. onEnabled_ keeps OnEnable and OnDisable strictly paired. It changes before the callback,
// so an OnEnable that calls setEnabled(false) gets its OnDisable at once.
void Behaviour::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (!object_ || !object_->live_ || !object_->activeInHierarchy() || dead_) return;
  if (on && !onEnabled_) {
    onEnabled_ = true;
    Engine::behaviourChanged(this);
    OnEnable();
  } else if (!on && onEnabled_) {
    onEnabled_ = false;
    Engine::behaviourChanged(this);
    OnDisable();
  }
}

// Names need not be unique: a second start under the same name runs beside the first, and
// stopSequence(name) stops both.
void Behaviour::startSequence(const std::string& name, Task task) {
  if (!task || dead_) return;
  if (object_ && !object_->activeInHierarchy()) {
    LOG_WARN("sequence '{}' not started: object '{}' is inactive", name, object_->name);
    return;
  }
  auto h = task.release();
  auto st = std::make_unique<SequenceState>();
  st->name = name;
  st->owner = this;
  st->root = h;
  st->leaf = h;
  h.promise().state = st.get();
  // The state lives on the heap, so this pointer stays good if the first step starts another
  // sequence and the vector reallocates.
  SequenceState* raw = st.get();
  sequences_.push_back(std::move(st));
  auto& ws = WorldState::get();
  // An owner is listed once, however many sequences it has.
  if (std::find(ws.sequenceOwners.begin(), ws.sequenceOwners.end(), this) == ws.sequenceOwners.end())
    ws.sequenceOwners.push_back(this);
  // Runs at once up to the first wait, as a started sequence does.
  raw->running = true;
  // While running is set, reapSequences passes this state over, so the body may stop itself
  // without its frame being destroyed beneath it. Nothing is reaped after the resume: a sequence
  // that ends before its first wait stays in sequences_ until a later reap.
  raw->leaf.resume();
  raw->running = false;
}

void Behaviour::startSequence(const std::string& name) {
  if (!desc_) return;
  auto it = desc_->sequences.find(name);
  if (it == desc_->sequences.end()) {
    LOG_WARN("{} has no sequence '{}'", typeName(), name);
    return;
  }
  startSequence(name, it->second(*this));
}

// Suspended sequences of this name are freed at once; one that is in the middle of running is only
// marked and goes at a later reap.
void Behaviour::stopSequence(const std::string& name) {
  for (auto& s : sequences_)
    if (s->name == name) s->stopped = true;
  reapSequences();
}

void Behaviour::stopAllSequences() {
  for (auto& s : sequences_) s->stopped = true;
  reapSequences();
}

bool Behaviour::isSequenceRunning(const std::string& name) const {
  for (auto& s : sequences_)
    if (s->name == name && !s->done && !s->stopped) return true;
  return false;
}

// Frees finished and stopped sequences that are not in the middle of running.
void Behaviour::reapSequences() {
  for (auto it = sequences_.begin(); it != sequences_.end();) {
    SequenceState* s = it->get();
    if ((s->done || s->stopped) && !s->running) {
      if (s->root) s->root.destroy();
      s->root = {};
      // erase returns the next element, so the iterator advances only in the other branch.
      it = sequences_.erase(it);
    } else {
      ++it;
    }
  }
}

std::function<void()> Behaviour::operationByName(const std::string& name) {
  if (!desc_) return {};
  auto it = desc_->ops.find(name);
  if (it == desc_->ops.end()) return {};
  auto op = it->second;
  // Captures this without owning it, so the function must not be called after the component is
  // gone.
  return [this, op] { op(*this, ""); };
}

void Behaviour::invoke(const std::string& name, float delay) {
  auto fn = operationByName(name);
  if (!fn) {
    LOG_WARN("{} has no operation '{}' to invoke", typeName(), name);
    return;
  }
  invoke(name, delay, std::move(fn));
}

void Behaviour::invoke(const std::string& name, float delay, std::function<void()> fn) {
  // A negative delay counts as 0, making the call due at the current time. The 0 after the due
  // time is the repeat interval, which invokeRepeating fills in.
  WorldState::get().delayed.push_back({this, name, std::move(fn), Time::time + std::max(0.f, delay), 0, false});
}

void Behaviour::invokeRepeating(const std::string& name, float delay, float rate) {
  auto fn = operationByName(name);
  if (!fn) {
    LOG_WARN("{} has no operation '{}' to invoke", typeName(), name);
    return;
  }
  invokeRepeating(name, delay, rate, std::move(fn));
}

void Behaviour::invokeRepeating(const std::string& name, float delay, float rate, std::function<void()> fn) {
  // The interval has a floor: a rate of 0 becomes 0.0001 and so stays distinct from the 0 that
  // invoke stores for a single call.
  WorldState::get().delayed.push_back(
      {this, name, std::move(fn), Time::time + std::max(0.f, delay), std::max(rate, 1e-4f), false});
}

void Behaviour::cancelInvoke(const std::string& name) {
  // Entries are marked, not erased, so cancelling from inside a delayed call does not shift the
  // list.
  for (auto& d : WorldState::get().delayed)
    if (d.owner == this && d.name == name) d.cancelled = true;
}

void Behaviour::cancelInvoke() {
  for (auto& d : WorldState::get().delayed)
    if (d.owner == this) d.cancelled = true;
}

bool Behaviour::isInvoking(const std::string& name) const {
  for (auto& d : WorldState::get().delayed)
    if (d.owner == this && d.name == name && !d.cancelled) return true;
  return false;
}

// The result says whether the operation was found, not how it went. Enabled and active state are
// not checked, so it also runs on a disabled component.
bool Behaviour::callOperation(const std::string& op, const std::string& arg) {
  if (!desc_) return false;
  auto it = desc_->ops.find(op);
  if (it == desc_->ops.end()) return false;
  it->second(*this, arg);
  return true;
}
