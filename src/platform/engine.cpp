// The frame loop and the list of live components.
#include "platform/engine.h"

#include <algorithm>
#include <chrono>

#include "platform/behaviour.h"
#include "platform/frame_stats.h"
#include "platform/input.h"
#include "platform/interpolation.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/time.h"
#include "platform/world_state.h"

namespace {
constexpr size_t kNoSlot = size_t(-1);
constexpr int kMaxFixedStepsPerFrame = 8;  // a long frame does not snowball into more work

// A component whose callback throws is reported and switched off; the game goes on.
void switchOff(Behaviour* b, const char* what, const std::exception& e) {
  LOG_ERROR("{} of {} on '{}' failed: {}; the component is switched off", what, b->typeName(),
            b->gameObject() ? b->gameObject()->name : "?", e.what());
  b->setEnabled(false);
}

using PassEntry = WorldState::PassEntry;
constexpr uint8_t kPassBits[3] = {Behaviour::kIdleFixed, Behaviour::kIdleUpdate, Behaviour::kIdleLate};

std::vector<PassEntry>::iterator entryAt(std::vector<PassEntry>& list, uint64_t seq) {
  return std::lower_bound(list.begin(), list.end(), seq, [](const PassEntry& e, uint64_t s) { return e.seq < s; });
}

// Calls `f` on every component in a pass's list, in registration order. A call may switch
// other components on or off: one that joins after the current place is reached in this pass,
// as it would be in a walk of all components.
template <class F>
void runPass(int pass, const char* what, F&& f) {
  auto& list = WorldState::get().passes[pass];
  for (size_t i = 0; i < list.size(); ++i) {
    Behaviour* b = list[i].b;
    if (!b) continue;
    uint64_t seq = list[i].seq;
    try {
      if (b->isActiveAndEnabled()) f(b);
      // The engine's own empty version ran: the class has no code for this pass.
      if (b->idle_ & kPassBits[pass]) Engine::behaviourChanged(b);
    } catch (const std::exception& e) {
      switchOff(b, what, e);
    }
    if (i >= list.size() || list[i].seq != seq) i = size_t(entryAt(list, seq) - list.begin());
  }
}

void compact() {
  auto& ws = WorldState::get();
  if (ws.passHoles > 0) {
    for (auto& list : ws.passes)
      list.erase(std::remove_if(list.begin(), list.end(), [](const PassEntry& e) { return !e.b; }), list.end());
    ws.passHoles = 0;
  }
  if (ws.behaviourHoles < 64 && ws.behaviourHoles * 4 < ws.behaviours.size()) return;
  size_t w = 0;
  for (size_t r = 0; r < ws.behaviours.size(); ++r) {
    Behaviour* b = ws.behaviours[r];
    if (!b) continue;
    ws.behaviours[w] = b;
    b->slot_ = w;
    ++w;
  }
  ws.behaviours.resize(w);
  ws.behaviourHoles = 0;
}
}  // namespace

std::vector<std::shared_ptr<System>>& Engine::systems() { return WorldState::get().systems; }

void Engine::addSystem(std::shared_ptr<System> s) { systems().push_back(std::move(s)); }

System* Engine::system(const std::string& name) {
  for (auto& s : systems())
    if (name == s->name()) return s.get();
  return nullptr;
}

void Engine::removeSystems() { systems().clear(); }

void Engine::registerBehaviour(Behaviour* b) {
  auto& ws = WorldState::get();
  GameObject::worldChanged();
  if (b->slot_ != kNoSlot) return;
  b->slot_ = ws.behaviours.size();
  b->regSeq_ = ws.nextRegSeq++;
  ws.behaviours.push_back(b);
  behaviourChanged(b);
}

void Engine::unregisterBehaviour(Behaviour* b) {
  auto& ws = WorldState::get();
  GameObject::worldChanged();
  if (b->slot_ == kNoSlot) return;
  if (b->slot_ < ws.behaviours.size() && ws.behaviours[b->slot_] == b) {
    ws.behaviours[b->slot_] = nullptr;
    ++ws.behaviourHoles;
  }
  b->slot_ = kNoSlot;
  behaviourChanged(b);
}

void Engine::behaviourChanged(Behaviour* b) {
  auto& ws = WorldState::get();
  bool on = b->slot_ != kNoSlot && !b->dead_ && b->onEnabled_;
  if (on && !b->started_ && !b->startQueued_) {
    b->startQueued_ = true;
    ws.pendingStart.push_back(b);
  }
  uint8_t want = on && b->started_ ? uint8_t(~b->idle_ & 7) : 0;
  for (int p = 0; p < 3; ++p) {
    uint8_t bit = kPassBits[p];
    if ((want & bit) == (b->inPasses_ & bit)) continue;
    auto& list = ws.passes[p];
    auto it = entryAt(list, b->regSeq_);
    bool there = it != list.end() && it->seq == b->regSeq_;
    if (want & bit) {
      if (there) {
        it->b = b;
        --ws.passHoles;
      } else {
        list.insert(it, {b->regSeq_, b});
      }
    } else if (there) {
      it->b = nullptr;
      ++ws.passHoles;
    }
  }
  b->inPasses_ = want;
}

void Engine::flushStarts() {
  auto& ws = WorldState::get();
  // Start may create objects that need Start too: loop until none is left that can start.
  for (int guard = 0; guard < 16 && !ws.pendingStart.empty(); ++guard) {
    std::vector<Behaviour*> batch;
    batch.swap(ws.pendingStart);
    // In registration order, whatever order they were switched on in.
    auto bySeq = [](const Behaviour* a, const Behaviour* b) { return a->regSeq_ < b->regSeq_; };
    if (!std::is_sorted(batch.begin(), batch.end(), bySeq)) std::stable_sort(batch.begin(), batch.end(), bySeq);
    for (Behaviour* b : batch) b->startQueued_ = false;
    for (Behaviour* b : batch) {
      // One switched off again before its Start waits until it is next switched on.
      if (b->dead_ || b->started_ || !b->isActiveAndEnabled() || b->object_->dying_) continue;
      b->started_ = true;
      behaviourChanged(b);
      try {
        b->Start();
      } catch (const std::exception& e) {
        switchOff(b, "Start", e);
      }
    }
    if (ws.pendingStart.empty()) break;
  }
}

void Engine::runSequences() {
  auto& ws = WorldState::get();
  std::vector<Behaviour*> owners = ws.sequenceOwners;
  for (Behaviour* b : owners) {
    if (std::find(ws.sequenceOwners.begin(), ws.sequenceOwners.end(), b) == ws.sequenceOwners.end()) continue;
    size_t n = b->sequences_.size();
    for (size_t i = 0; i < n && i < b->sequences_.size(); ++i) {
      SequenceState* s = b->sequences_[i].get();
      if (s->done || s->stopped || s->running) continue;
      bool due = false;
      switch (s->wait) {
        case SequenceState::Wait::Scaled: due = Time::time >= s->until - 1e-5; break;
        case SequenceState::Wait::Unscaled: due = Time::unscaledTime >= s->until - 1e-5; break;
        case SequenceState::Wait::Frame: due = Time::frameCount > s->frame; break;
        case SequenceState::Wait::None: due = true; break;
      }
      if (!due) continue;
      s->wait = SequenceState::Wait::None;
      s->running = true;
      s->leaf.resume();
      s->running = false;
      if (b->dead_) break;
    }
    if (b->dead_) continue;
    b->reapSequences();
    if (b->sequences_.empty()) {
      auto& so = ws.sequenceOwners;
      so.erase(std::remove(so.begin(), so.end(), b), so.end());
    }
  }
}

void Engine::runDelayedCalls() {
  auto& ws = WorldState::get();
  size_t n = ws.delayed.size();
  for (size_t i = 0; i < n; ++i) {
    if (ws.delayed[i].cancelled || Time::time < ws.delayed[i].due - 1e-5) continue;
    // Copy: the call may add delayed calls and move the vector.
    auto fn = ws.delayed[i].fn;
    std::string name = ws.delayed[i].name;
    if (ws.delayed[i].rate > 0) ws.delayed[i].due += ws.delayed[i].rate;
    else ws.delayed[i].cancelled = true;
    try {
      fn();
    } catch (const std::exception& e) {
      LOG_ERROR("delayed call '{}' failed: {}", name, e.what());
    }
  }
  ws.delayed.erase(std::remove_if(ws.delayed.begin(), ws.delayed.end(), [](auto& d) { return d.cancelled; }),
                   ws.delayed.end());
}

void Engine::frame(float unscaledDt) {
  auto& ws = WorldState::get();
  auto began = std::chrono::steady_clock::now();
  Time::frameCount++;
  Time::unscaledDeltaTime = unscaledDt;
  Time::unscaledTime += unscaledDt;
  float scaled = unscaledDt * Time::timeScale;
  Time::time += scaled;
  flushStarts();

  // Fixed steps due.
  if (Time::timeScale > 0) {
    ws.fixedAccumulator += scaled;
    int steps = 0;
    while (ws.fixedAccumulator + 1e-7 >= Time::fixedDeltaTime && steps < kMaxFixedStepsPerFrame) {
      ws.fixedAccumulator -= Time::fixedDeltaTime;
      ++steps;
      Time::inFixedStep = true;
      Interpolation::beforeStep();
      Time::fixedTime += Time::fixedDeltaTime;
      Time::deltaTime = Time::fixedDeltaTime;
      runPass(0, "FixedUpdate", [](Behaviour* b) { b->FixedUpdate(); });
      for (auto& s : ws.systems) s->fixedStep(Time::fixedDeltaTime);
      Interpolation::afterStep();
      Time::inFixedStep = false;
    }
    if (steps == kMaxFixedStepsPerFrame && ws.fixedAccumulator > Time::fixedDeltaTime) ws.fixedAccumulator = 0;
    // What is drawn this frame stands this far between the last two steps.
    Interpolation::setAlpha(float(ws.fixedAccumulator / Time::fixedDeltaTime));
  }
  Time::deltaTime = scaled;

  for (auto& s : ws.systems) s->routeInput();
  flushStarts();
  runPass(1, "Update", [](Behaviour* b) { b->Update(); });
  runSequences();
  runDelayedCalls();
  runPass(2, "LateUpdate", [](Behaviour* b) { b->LateUpdate(); });
  for (auto& s : ws.systems) s->lateUpdate();

  // Destroys due, then a requested scene load.
  // destroyNow drops the pending entries of the subtrees it ends, so none can dangle; the
  // callbacks of the ones it ends may ask for more, which go in the next round.
  std::vector<GameObject*> due;
  do {
    due.clear();
    size_t w = 0;
    for (size_t i = 0; i < ws.destroys.size(); ++i) {
      if (ws.destroys[i].due >= 0 && Time::time < ws.destroys[i].due) ws.destroys[w++] = ws.destroys[i];
      else due.push_back(ws.destroys[i].obj);
    }
    ws.destroys.resize(w);
    WorldOps::destroyNow(due);
  } while (!due.empty());
  if (ws.hasPendingLoad) {
    ws.hasPendingLoad = false;
    std::string name = ws.pendingLoad;
    World::loadSceneNow(name);
  }
  compact();
  if (ws.renderEnabled)
    for (auto& s : ws.systems) s->render();
  Input::endFrame();
  // The window's render system swaps last (on a software rasteriser, a frame with a 3D view is
  // swapped in during the next one), so a frame's time includes the rasteriser's work.
  FrameStats::record(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count());
}

bool Engine::quitRequested() { return WorldState::get().quit; }
void Engine::requestQuit() { WorldState::get().quit = true; }
void Engine::setRenderEnabled(bool on) { WorldState::get().renderEnabled = on; }
