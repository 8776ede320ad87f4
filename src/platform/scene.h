// Scenes and the world: the loaded scene's objects, persistent objects, templates, finding,
// instantiating and destroying objects, and scene loads by name or build position.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/object.h"

class Scene {
 public:
  explicit Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
  ~Scene();
  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  // Different for every scene loaded in this run, a reload of the same file included: what was
  // asked for on one screen can tell whether that screen is still the one showing.
  uint64_t serial() const { return serial_; }
  const std::vector<GameObject*>& roots() const;
  std::map<std::string, GameObject*>& prefabCache() { return prefabCache_; }

 public:
  // Engine bookkeeping.
  std::string name_;
  int buildIndex_;
  std::vector<std::unique_ptr<GameObject>> owned_;   // every object of the scene
  std::vector<GameObject*> roots_;
  std::vector<std::unique_ptr<GameObject>> templates_;  // template roots and their subtrees
  std::map<std::string, GameObject*> prefabCache_;      // template files loaded for this scene

 private:
  static inline uint64_t nextSerial_ = 1;
  const uint64_t serial_ = nextSerial_++;
};

// The scene files that are known and their order (assets/build_list.json).
struct BuildList {
  std::vector<std::string> scenes;
  int indexOf(const std::string& name) const;
};

class World {
 public:
  // Objects.
  static GameObject* createObject(const std::string& name, GameObject* parent = nullptr);
  static GameObject* find(const std::string& nameOrPath);  // active objects only
  static GameObject* findIncludingInactive(const std::string& nameOrPath);
  static GameObject* findWithTag(const std::string& tag);
  static std::vector<GameObject*> findAllWithTag(const std::string& tag);
  template <class T>
  static T* findObjectOfType(bool includeInactive = false);
  template <class T>
  static std::vector<T*> findObjectsOfType(bool includeInactive = false);
  // Path from the scene root, or a tail of a path that is unique in the scene.
  static GameObject* resolvePath(const std::string& path, bool includeInactive = true);
  // What resolvePath answers, with the number of objects whose path ends in `path`: when the
  // object is null, more than one of them means the tail was ambiguous, none that nothing is there.
  struct PathMatch {
    GameObject* object = nullptr;
    size_t tails = 0;
  };
  static PathMatch matchPath(const std::string& path, bool includeInactive = true);
  static std::vector<GameObject*> allObjects(bool includeInactive = true);
  // Every object in hierarchy order until `fn` returns true; inactive subtrees are passed over
  // unless asked for. Returns the object at which `fn` stopped, or null.
  static GameObject* visitObjects(bool includeInactive, const std::function<bool(GameObject*)>& fn);
  // The components that pass `test`, in hierarchy order, kept until the world next changes.
  static const std::vector<Behaviour*>& componentsWhere(const std::type_info& type, bool includeInactive,
                                                        bool (*test)(Behaviour*));
  static const std::vector<GameObject*>& rootObjects();

  static GameObject* instantiate(const GameObject* original, GameObject* parent = nullptr);
  static GameObject* instantiate(const GameObject* original, const Vec3& position, const Quat& rotation,
                                 GameObject* parent = nullptr);
  // A template file of assets/prefabs/, loaded once per scene.
  static GameObject* prefab(const std::string& name);
  static void destroy(GameObject* obj, float delay = 0);
  static void destroy(Behaviour* component);
  static void dontDestroyOnLoad(GameObject* obj);
  // Points every reference to `from` (object fields, component fields, bound calls) of the live
  // components at `to` instead: a second copy of a persistent singleton hands its callers over
  // to the first before it goes.
  static void redirectReferences(GameObject* from, GameObject* to);
  // Called for every object as it ends (destroyed, its scene unloaded, shutdown), before its
  // memory goes: services that hold object pointers (tweens) forget them here.
  using DestroyListener = std::function<void(GameObject*)>;
  static void addDestroyListener(DestroyListener fn);

  // Scenes. Loads happen at the end of the frame in which they are requested.
  static void loadScene(const std::string& name);
  static void loadScene(int buildIndex);
  static Scene* activeScene();
  static std::string activeSceneName();
  static bool loadPending();
  static const BuildList& buildList();
  static void setBuildList(BuildList list);
  static void setAssetRoot(const std::string& dir);
  static const std::string& assetRoot();
  // Scenes that are made rather than stored (puzzle levels): a source returns the scene's JSON
  // text for a name it knows, or nothing.
  using SceneSource = std::function<std::optional<std::string>(const std::string& name)>;
  static void addSceneSource(SceneSource src);
  // A source that knows a name but cannot give its scene (a damaged level file) says why here;
  // sceneProblem() then holds it until the next look-up of a scene.
  static void reportSceneProblem(const std::string& why);
  static std::string sceneProblem();
  // Loads now, outside the frame (start-up, tests). Returns an error message or "".
  static std::string loadSceneNow(const std::string& name);
  // Large scenes keep their parsed documents for the next load of the same text; this forgets
  // them, so the next load parses as the first did.
  static void forgetParsedScenes();
  static std::string lastLoadError();
  // Ends the world: every object, persistent ones too, is destroyed.
  static void shutdown();
  static bool sceneExists(const std::string& name);

 private:
  friend class Engine;
  friend class GameObject;
  friend class Behaviour;
  friend class SceneLoader;
};

template <class T>
T* World::findObjectOfType(bool includeInactive) {
  const auto& all = componentsWhere(typeid(T), includeInactive, [](Behaviour* b) { return dynamic_cast<T*>(b) != nullptr; });
  return all.empty() ? nullptr : dynamic_cast<T*>(all.front());
}

template <class T>
std::vector<T*> World::findObjectsOfType(bool includeInactive) {
  const auto& all = componentsWhere(typeid(T), includeInactive, [](Behaviour* b) { return dynamic_cast<T*>(b) != nullptr; });
  std::vector<T*> out;
  out.reserve(all.size());
  // Every one passed the test above: a plain conversion each, not a second dynamic cast (a
  // frame looks thousands up).
  for (Behaviour* b : all) out.push_back(static_cast<T*>(b));
  return out;
}
