// Internal state shared by the object, scene and engine implementations.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/scene.h"

struct DelayedCall {
  Behaviour* owner = nullptr;
  std::string name;
  std::function<void()> fn;
  double due = 0;
  float rate = 0;  // > 0: repeating
  bool cancelled = false;
};

struct PendingDestroy {
  GameObject* obj;
  double due;
};

struct WorldState {
  std::unique_ptr<Scene> scene;
  std::vector<std::unique_ptr<GameObject>> persistent;  // persistent roots with their subtrees
  std::vector<GameObject*> roots;                      // scene roots, then persistent roots
  bool rootsDirty = false;                             // roots must be listed again before use
  std::vector<Behaviour*> behaviours;                  // live components (null = removed)
  size_t behaviourHoles = 0;
  // Started, switched-on components with code of their own for a pass, in registration order;
  // an entry whose component left is cleared in place (a pass may be walking the list).
  struct PassEntry {
    uint64_t seq;
    Behaviour* b;
  };
  std::vector<PassEntry> passes[3];  // FixedUpdate, Update, LateUpdate
  size_t passHoles = 0;
  uint64_t nextRegSeq = 0;
  std::vector<Behaviour*> pendingStart;  // switched on and not started yet
  std::vector<Behaviour*> sequenceOwners;
  std::vector<DelayedCall> delayed;
  std::vector<PendingDestroy> destroys;
  std::vector<std::shared_ptr<System>> systems;
  BuildList buildList;
  std::string assetRoot = "assets";
  std::vector<World::SceneSource> sources;
  bool hasPendingLoad = false;
  std::string pendingLoad;
  std::string lastLoadError;
  bool quit = false;
  bool renderEnabled = true;
  double fixedAccumulator = 0;
  uint64_t liveObjects = 0;

  static WorldState& get();
};

// Object bookkeeping used by the loader and the engine.
struct WorldOps {
  static void installSubtree(GameObject* root);  // registers components, runs Awake/OnEnable
  // An object stopped or started being a root in a way that appending cannot follow: the list
  // is made again when next read.
  static void rootsChanged();
  static void freshRoots();
  // A new root of the active scene (or a new top of a persistent tree).
  static void addRoot(GameObject* root);
  // Ends objects whose destruction is due, in order, with their callbacks; their memory goes
  // together at the end.
  static void destroyNow(const std::vector<GameObject*>& objs);
  static GameObject* cloneTree(const GameObject* src, GameObject* parent);
  static void markTemplate(GameObject* root);
};
