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

template <class F>
void forEachLive(const char* what, F&& f) {
  auto& list = WorldState::get().behaviours;
  size_t n = list.size();  // components added during the pass start next frame
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = list[i];
    if (!b) continue;
    try {
      f(b);
    } catch (const std::exception& e) {
      switchOff(b, what, e);
    }
  }
}

void compact() {
  auto& ws = WorldState::get();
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
  ws.behaviours.push_back(b);
  if (!b->started_) ws.pendingStart.push_back(b);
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
}

void Engine::flushStarts() {
  auto& ws = WorldState::get();
  // Start may create objects that need Start too: loop until none is left that can start.
  for (int guard = 0; guard < 16 && !ws.pendingStart.empty(); ++guard) {
    std::vector<Behaviour*> batch;
    batch.swap(ws.pendingStart);
    std::vector<Behaviour*> waiting;
    for (Behaviour* b : batch) {
      if (b->dead_ || b->started_) continue;
      if (!b->isActiveAndEnabled() || b->object_->dying_) {
        waiting.push_back(b);
        continue;
      }
      b->started_ = true;
      try {
        b->Start();
      } catch (const std::exception& e) {
        switchOff(b, "Start", e);
      }
    }
    bool more = !ws.pendingStart.empty();
    ws.pendingStart.insert(ws.pendingStart.end(), waiting.begin(), waiting.end());
    if (!more) break;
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
      forEachLive("FixedUpdate", [](Behaviour* b) {
        if (!(b->idle_ & Behaviour::kIdleFixed) && b->started_ && b->isActiveAndEnabled()) b->FixedUpdate();
      });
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
  forEachLive("Update", [](Behaviour* b) {
    if (!(b->idle_ & Behaviour::kIdleUpdate) && b->started_ && b->isActiveAndEnabled()) b->Update();
  });
  runSequences();
  runDelayedCalls();
  forEachLive("LateUpdate", [](Behaviour* b) {
    if (!(b->idle_ & Behaviour::kIdleLate) && b->started_ && b->isActiveAndEnabled()) b->LateUpdate();
  });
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
  // The window's render system swaps last, so a shown frame's time includes the rasteriser's.
  FrameStats::record(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count());
}

bool Engine::quitRequested() { return WorldState::get().quit; }
void Engine::requestQuit() { WorldState::get().quit = true; }
void Engine::setRenderEnabled(bool on) { WorldState::get().renderEnabled = on; }
