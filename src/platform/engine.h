// The frame loop. Order within one frame: fixed steps due (FixedUpdate, then each system's
// physics step with its trigger and collision callbacks), input routing, Update, sequences and
// delayed calls, LateUpdate, destroys and scene loads requested this frame, render.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Behaviour;

// A service that plugs into the loop: physics worlds, input routing, audio, rendering.
class System {
 public:
  virtual ~System() = default;
  virtual const char* name() const = 0;
  virtual void fixedStep(float dt) {}   // after every FixedUpdate pass
  virtual void routeInput() {}          // before Update
  virtual void lateUpdate() {}          // after LateUpdate
  virtual void render() {}              // at the end of the frame
  virtual void sceneUnloading() {}      // before a scene's objects die
  virtual void sceneLoaded() {}
};

class Engine {
 public:
  // Adds a system; systems run in the order they were added.
  static void addSystem(std::shared_ptr<System> s);
  static System* system(const std::string& name);
  template <class T>
  static T* system() {
    for (auto& s : systems())
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }
  static void removeSystems();

  // Runs one frame of `unscaledDt` seconds of real time.
  static void frame(float unscaledDt);
  static bool quitRequested();
  static void requestQuit();
  // Called between frames with nothing pending (tests): runs pending Start calls.
  static void flushStarts();
  static void setRenderEnabled(bool on);

 public:
  // Engine bookkeeping.
  static std::vector<std::shared_ptr<System>>& systems();
  static void registerBehaviour(Behaviour* b);
  static void unregisterBehaviour(Behaviour* b);
  // A component was switched on or off, started, registered or retired: the per-frame passes
  // and the Start list take it in or let it go. Called wherever that state changes.
  static void behaviourChanged(Behaviour* b);
  static void runSequences();
  static void runDelayedCalls();
};
