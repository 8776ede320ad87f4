// The world: objects of the active scene and the persistent ones, finding, instantiating,
// destroying, and loading scenes from files at the end of a frame.
#include "platform/scene.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <typeindex>
#include <unordered_map>

#include "platform/log.h"
#include "platform/registry.h"
#include "platform/scene_loader.h"
#include "platform/time.h"
#include "platform/world_state.h"

WorldState& WorldState::get() {
  static WorldState s;
  return s;
}

Scene::~Scene() = default;

int BuildList::indexOf(const std::string& name) const {
  for (size_t i = 0; i < scenes.size(); ++i)
    if (scenes[i] == name) return int(i);
  return -1;
}

namespace {

Scene& activeOrEmpty() {
  auto& ws = WorldState::get();
  if (!ws.scene) ws.scene = std::make_unique<Scene>("", -1);
  return *ws.scene;
}

void collect(GameObject* o, std::vector<GameObject*>& out) {
  out.push_back(o);
  for (auto* c : o->children()) collect(c, out);
}

// A subtree without the parts that an earlier destruction in the same round already ended.
void collectLiving(GameObject* o, std::vector<GameObject*>& out) {
  if (o->destroyed_) return;
  out.push_back(o);
  for (auto* c : o->children()) collectLiving(c, out);
}

void eraseOwned(std::vector<std::unique_ptr<GameObject>>& list, const std::vector<GameObject*>& gone) {
  if (gone.empty()) return;
  std::vector<GameObject*> sorted = gone;
  std::sort(sorted.begin(), sorted.end());
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const std::unique_ptr<GameObject>& p) {
                              return std::binary_search(sorted.begin(), sorted.end(), p.get());
                            }),
             list.end());
}

bool tailMatches(const GameObject* o, const std::vector<std::string>& parts) {
  const GameObject* cur = o;
  for (size_t i = parts.size(); i-- > 0;) {
    if (!cur || cur->name != parts[i]) return false;
    cur = cur->parent();
  }
  return true;
}

std::vector<std::string> splitPath(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t slash = path.find('/', start);
    parts.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return parts;
}

// Clears engine bookkeeping for components that die, in one pass over each list however many
// there are (a scene change retires thousands).
void retire(std::vector<Behaviour*> dying) {
  if (dying.empty()) return;
  std::sort(dying.begin(), dying.end());
  auto isDying = [&](Behaviour* b) { return std::binary_search(dying.begin(), dying.end(), b); };
  auto& ws = WorldState::get();
  for (auto& d : ws.delayed)
    if (isDying(d.owner)) d.cancelled = true;
  auto& ps = ws.pendingStart;
  ps.erase(std::remove_if(ps.begin(), ps.end(), isDying), ps.end());
  auto& so = ws.sequenceOwners;
  so.erase(std::remove_if(so.begin(), so.end(), isDying), so.end());
}

}  // namespace

// ---- bookkeeping ----

void WorldOps::rootsChanged() {
  WorldState::get().rootsDirty = true;
  GameObject::worldChanged();
}

void WorldOps::addRoot(GameObject* root) {
  auto& ws = WorldState::get();
  GameObject::worldChanged();
  if (ws.rootsDirty || root->persistent_ || !ws.scene) {
    ws.rootsDirty = true;
    return;
  }
  // Scene roots stand in the order of the scene's objects, before the persistent ones; a new
  // object is the scene's last, unless a callback made another one meanwhile.
  size_t at = ws.roots.size();
  while (at > 0 && ws.roots[at - 1]->persistent_) --at;
  auto& owned = ws.scene->owned_;
  if (owned.empty() || owned.back().get() != root || (at > 0 && ws.roots[at - 1]->seq_ > root->seq_)) {
    ws.rootsDirty = true;
    return;
  }
  ws.roots.insert(ws.roots.begin() + std::ptrdiff_t(at), root);
  ws.scene->roots_.push_back(root);
}

void WorldOps::freshRoots() {
  auto& ws = WorldState::get();
  if (!ws.rootsDirty) return;
  ws.rootsDirty = false;
  ws.roots.clear();
  if (ws.scene)
    for (auto& o : ws.scene->owned_)
      if (!o->parent_ && o->live_) ws.roots.push_back(o.get());
  for (auto& o : ws.persistent)
    if (!o->parent_) ws.roots.push_back(o.get());
  if (ws.scene) {
    ws.scene->roots_.clear();
    for (auto* r : ws.roots)
      if (!r->persistent_) ws.scene->roots_.push_back(r);
  }
}

const std::vector<GameObject*>& Scene::roots() const {
  if (WorldState::get().scene.get() == this) WorldOps::freshRoots();
  return roots_;
}

// Makes objects live: their components join the engine's lists.
static void registerAll(const std::vector<GameObject*>& objs) {
  for (GameObject* o : objs) {
    o->live_ = true;
    if (!o->scene_) o->scene_ = &activeOrEmpty();
    for (auto& c : o->components_) Engine::registerBehaviour(c.get());
  }
}

// Awake and OnEnable, object by object in order, for what is active in the hierarchy. An Awake
// may switch objects off or destroy them (a duplicate persistent manager): checked as we go.
static void wakeAll(const std::vector<GameObject*>& objs) {
  for (GameObject* o : objs) {
    if (o->dying_ || !o->activeInHierarchy()) continue;
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Behaviour* b = o->components_[i].get();
      if (b->dead_ || o->dying_) continue;
      if (!b->awoken_) {
        b->awoken_ = true;
        b->Awake();
      }
      if (b->enabled_ && !b->onEnabled_ && !o->dying_ && o->activeInHierarchy()) {
        b->onEnabled_ = true;
        Engine::behaviourChanged(b);
        b->OnEnable();
      }
    }
  }
}

void WorldOps::installSubtree(GameObject* root) {
  std::vector<GameObject*> sub;
  collect(root, sub);
  registerAll(sub);
  wakeAll(sub);
}

static std::vector<World::DestroyListener>& destroyListeners() {
  static std::vector<World::DestroyListener> v;
  return v;
}

void World::addDestroyListener(DestroyListener fn) { destroyListeners().push_back(std::move(fn)); }

// Ends the objects of a subtree now: OnDisable, OnDestroy, and the engine forgets them.
static void endSubtree(const std::vector<GameObject*>& sub) {
  for (GameObject* o : sub) {
    for (auto& c : o->components_) {
      Behaviour* b = c.get();
      if (b->dead_) continue;
      if (b->onEnabled_) {
        b->onEnabled_ = false;
        Engine::behaviourChanged(b);
        b->OnDisable();
      }
    }
  }
  std::vector<Behaviour*> dying;
  for (GameObject* o : sub) {
    for (auto& c : o->components_) {
      Behaviour* b = c.get();
      if (b->dead_) continue;
      if (b->awoken_) b->OnDestroy();
      b->dead_ = true;
      b->stopAllSequences();
      for (auto& clear : b->instanceClear_) clear();
      Engine::unregisterBehaviour(b);
      dying.push_back(b);
    }
    o->destroyed_ = true;
  }
  retire(std::move(dying));
  for (auto& listener : destroyListeners())
    for (GameObject* o : sub) listener(o);
}

void WorldOps::destroyNow(const std::vector<GameObject*>& objs) {
  auto& ws = WorldState::get();
  std::vector<GameObject*> gone, goneScene, gonePersistent, parents;
  for (GameObject* obj : objs) {
    if (obj->destroyed_) continue;  // inside a tree that went before it
    std::vector<GameObject*> sub;
    collectLiving(obj, sub);
    endSubtree(sub);
    if (obj->parent_) parents.push_back(obj->parent_);
    auto& into = obj->persistent_ ? gonePersistent : goneScene;
    into.insert(into.end(), sub.begin(), sub.end());
    gone.insert(gone.end(), sub.begin(), sub.end());
  }
  if (gone.empty()) return;
  std::vector<GameObject*> sorted = gone;
  std::sort(sorted.begin(), sorted.end());
  auto isGone = [&](GameObject* o) { return std::binary_search(sorted.begin(), sorted.end(), o); };
  ws.destroys.erase(std::remove_if(ws.destroys.begin(), ws.destroys.end(), [&](auto& d) { return isGone(d.obj); }),
                    ws.destroys.end());
  std::sort(parents.begin(), parents.end());
  parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
  for (GameObject* p : parents) {
    if (isGone(p)) continue;
    auto& v = p->children_;
    v.erase(std::remove_if(v.begin(), v.end(), isGone), v.end());
  }
  eraseOwned(ws.persistent, gonePersistent);
  if (ws.scene) eraseOwned(ws.scene->owned_, goneScene);
  rootsChanged();
}

void WorldOps::markTemplate(GameObject* root) {
  std::vector<GameObject*> sub;
  collect(root, sub);
  for (auto* o : sub) o->template_ = true;
}

GameObject* WorldOps::cloneTree(const GameObject* src, GameObject* parent) {
  // First pass: objects and components; second pass: fields, with references inside the
  // original mapped onto their copies.
  std::vector<std::pair<const GameObject*, GameObject*>> map;
  auto& scene = activeOrEmpty();
  std::function<GameObject*(const GameObject*, GameObject*)> make = [&](const GameObject* s, GameObject* p) {
    auto o = std::make_unique<GameObject>(s->name);
    GameObject* raw = o.get();
    raw->tag = s->tag;
    raw->active_ = s->active_;
    raw->transform.setLocalPosition(s->transform.localPosition());
    raw->transform.setLocalRotation(s->transform.localRotation());
    raw->transform.setLocalScale(s->transform.localScale());
    raw->scene_ = &scene;
    if (p) {
      raw->parent_ = p;
      p->children_.push_back(raw);
    }
    for (auto& c : s->components_) {
      if (!c->desc_) continue;
      auto nc = c->desc_->make();
      nc->desc_ = c->desc_;
      nc->defaultsApplied_ = true;
      nc->enabled_ = c->enabled_;
      nc->object_ = raw;
      raw->components_.push_back(std::move(nc));
    }
    map.push_back({s, raw});
    bool persistentParent = p && p->persistent_;
    raw->persistent_ = persistentParent;
    if (persistentParent) WorldState::get().persistent.push_back(std::move(o));
    else scene.owned_.push_back(std::move(o));
    for (auto* ch : s->children_) make(ch, raw);
    return raw;
  };
  GameObject* root = make(src, parent);
  GameObject::worldChanged();
  Remap remap = [&](GameObject* o) -> GameObject* {
    if (!o) return nullptr;
    for (auto& [s, d] : map)
      if (s == o) return d;
    return o;
  };
  for (auto& [s, d] : map) {
    for (size_t i = 0; i < s->components_.size() && i < d->components_.size(); ++i) {
      const Behaviour& sc = *s->components_[i];
      Behaviour& dc = *d->components_[i];
      if (!sc.desc_) continue;
      for (auto& f : sc.desc_->fields) f->copy(dc, sc, remap);
    }
  }
  return root;
}

// ---- finding ----

GameObject* World::createObject(const std::string& name, GameObject* parent) {
  auto& scene = activeOrEmpty();
  auto o = std::make_unique<GameObject>(name);
  GameObject* raw = o.get();
  raw->scene_ = &scene;
  if (parent && parent->persistent_) {
    raw->persistent_ = true;
    WorldState::get().persistent.push_back(std::move(o));
  } else {
    scene.owned_.push_back(std::move(o));
  }
  if (parent) raw->setParent(parent);
  WorldOps::installSubtree(raw);
  if (!raw->parent_) WorldOps::addRoot(raw);
  else GameObject::worldChanged();
  return raw;
}

namespace {
// Depth first, parents before children; an inactive object's subtree is all inactive.
GameObject* visit(GameObject* o, bool includeInactive, const std::function<bool(GameObject*)>& fn) {
  if (!includeInactive && !o->activeInHierarchy()) return nullptr;
  if (!o->dying_ && fn(o)) return o;
  for (size_t i = 0; i < o->children_.size(); ++i)
    if (GameObject* hit = visit(o->children_[i], includeInactive, fn)) return hit;
  return nullptr;
}
}  // namespace

GameObject* World::visitObjects(bool includeInactive, const std::function<bool(GameObject*)>& fn) {
  WorldOps::freshRoots();
  for (GameObject* r : WorldState::get().roots) {
    if (r->dying_) continue;
    if (GameObject* hit = visit(r, includeInactive, fn)) return hit;
  }
  return nullptr;
}

std::vector<GameObject*> World::allObjects(bool includeInactive) {
  std::vector<GameObject*> out;
  visitObjects(includeInactive, [&](GameObject* o) {
    out.push_back(o);
    return false;
  });
  return out;
}

const std::vector<Behaviour*>& World::componentsWhere(const std::type_info& type, bool includeInactive,
                                                      bool (*test)(Behaviour*)) {
  struct Kept {
    uint64_t epoch = 0;
    std::vector<Behaviour*> list;
  };
  static std::unordered_map<std::type_index, Kept> kept[2];
  Kept& k = kept[includeInactive ? 1 : 0][std::type_index(type)];
  if (k.epoch == GameObject::worldEpoch()) return k.list;
  k.epoch = GameObject::worldEpoch();
  k.list.clear();
  visitObjects(includeInactive, [&](GameObject* o) {
    for (auto& c : o->components_)
      if (test(c.get())) k.list.push_back(c.get());
    return false;
  });
  return k.list;
}

const std::vector<GameObject*>& World::rootObjects() {
  WorldOps::freshRoots();
  return WorldState::get().roots;
}

World::PathMatch World::matchPath(const std::string& path, bool includeInactive) {
  PathMatch m;
  if (path.empty()) return m;
  auto parts = splitPath(path);
  GameObject* fromRoot = nullptr;
  GameObject* tail = nullptr;
  visitObjects(includeInactive, [&](GameObject* o) {
    if (!tailMatches(o, parts)) return false;
    if (++m.tails == 1) tail = o;
    int depth = 0;
    for (GameObject* p = o->parent(); p; p = p->parent()) ++depth;
    if (!fromRoot && depth + 1 == int(parts.size())) fromRoot = o;
    return false;
  });
  // A full path wins over tails that end the same way; a tail must be unique.
  m.object = fromRoot ? fromRoot : m.tails == 1 ? tail : nullptr;
  return m;
}

GameObject* World::resolvePath(const std::string& path, bool includeInactive) {
  return matchPath(path, includeInactive).object;
}

GameObject* World::find(const std::string& nameOrPath) {
  if (nameOrPath.find('/') != std::string::npos) {
    GameObject* o = resolvePath(nameOrPath, false);
    return o && o->activeInHierarchy() ? o : nullptr;
  }
  return visitObjects(false, [&](GameObject* o) { return o->name == nameOrPath; });
}

GameObject* World::findIncludingInactive(const std::string& nameOrPath) {
  if (nameOrPath.find('/') != std::string::npos) return resolvePath(nameOrPath, true);
  return visitObjects(true, [&](GameObject* o) { return o->name == nameOrPath; });
}

GameObject* World::findWithTag(const std::string& tag) {
  return visitObjects(false, [&](GameObject* o) { return o->tag == tag; });
}

std::vector<GameObject*> World::findAllWithTag(const std::string& tag) {
  std::vector<GameObject*> out;
  visitObjects(false, [&](GameObject* o) {
    if (o->tag == tag) out.push_back(o);
    return false;
  });
  return out;
}

// ---- instantiate and destroy ----

GameObject* World::instantiate(const GameObject* original, GameObject* parent) {
  if (!original) return nullptr;
  GameObject* root = WorldOps::cloneTree(original, parent);
  if (!parent) WorldOps::addRoot(root);
  else GameObject::worldChanged();
  WorldOps::installSubtree(root);
  return root;
}

GameObject* World::instantiate(const GameObject* original, const Vec3& position, const Quat& rotation,
                               GameObject* parent) {
  if (!original) return nullptr;
  GameObject* root = WorldOps::cloneTree(original, parent);
  root->transform.setPosition(position);
  root->transform.setRotation(rotation);
  if (!parent) WorldOps::addRoot(root);
  else GameObject::worldChanged();
  WorldOps::installSubtree(root);
  return root;
}

GameObject* World::prefab(const std::string& name) {
  Scene& scene = activeOrEmpty();
  auto it = scene.prefabCache_.find(name);
  if (it != scene.prefabCache_.end()) return it->second;
  try {
    auto t = SceneLoader::buildTemplate(name, scene, scene.templates_, scene.templates_);
    GameObject* raw = t.get();
    scene.templates_.push_back(std::move(t));
    for (auto& o : scene.templates_) o->template_ = true;
    scene.prefabCache_[name] = raw;
    return raw;
  } catch (const std::exception& e) {
    LOG_ERROR("template '{}' cannot be loaded: {}", name, e.what());
    return nullptr;
  }
}

void World::destroy(GameObject* obj, float delay) {
  if (!obj || obj->template_ || obj->destroyed()) return;
  auto& ws = WorldState::get();
  if (delay > 0) {
    ws.destroys.push_back({obj, Time::time + delay});
    return;
  }
  std::vector<GameObject*> sub;
  collect(obj, sub);
  for (auto* o : sub) o->dying_ = true;
  GameObject::worldChanged();
  ws.destroys.push_back({obj, -1});
}

void World::destroy(Behaviour* component) {
  if (!component || component->dead_) return;
  GameObject* o = component->object_;
  if (component->onEnabled_) {
    component->onEnabled_ = false;
    Engine::behaviourChanged(component);
    component->OnDisable();
  }
  if (component->awoken_) component->OnDestroy();
  component->dead_ = true;
  component->stopAllSequences();
  for (auto& clear : component->instanceClear_) clear();
  Engine::unregisterBehaviour(component);
  retire({component});
  // The component object stays owned by its GameObject until that object goes: callers in the
  // middle of a callback may still hold it.
  (void)o;
}

void World::redirectReferences(GameObject* from, GameObject* to) {
  if (!from || !to || from == to) return;
  Remap remap = [from, to](GameObject* o) { return o == from ? to : o; };
  for (Behaviour* b : std::vector<Behaviour*>(WorldState::get().behaviours)) {
    if (!b || !b->desc()) continue;
    for (auto& f : b->desc()->fields) f->copy(*b, *b, remap);
  }
}

void World::dontDestroyOnLoad(GameObject* obj) {
  if (!obj) return;
  while (obj->parent_) obj = obj->parent_;
  if (obj->persistent_) return;
  auto& ws = WorldState::get();
  std::vector<GameObject*> sub;
  collect(obj, sub);
  if (ws.scene) {
    auto& owned = ws.scene->owned_;
    for (auto* o : sub) {
      auto it = std::find_if(owned.begin(), owned.end(), [o](auto& p) { return p.get() == o; });
      if (it != owned.end()) {
        ws.persistent.push_back(std::move(*it));
        owned.erase(it);
      }
      o->persistent_ = true;
    }
  }
  WorldOps::rootsChanged();
}

// ---- scenes ----

void World::setAssetRoot(const std::string& dir) { WorldState::get().assetRoot = dir; }
const std::string& World::assetRoot() { return WorldState::get().assetRoot; }
const BuildList& World::buildList() { return WorldState::get().buildList; }
void World::setBuildList(BuildList list) { WorldState::get().buildList = std::move(list); }
void World::addSceneSource(SceneSource src) { WorldState::get().sources.push_back(std::move(src)); }
Scene* World::activeScene() { return WorldState::get().scene.get(); }
std::string World::activeSceneName() {
  auto* s = activeScene();
  return s ? s->name() : "";
}
bool World::loadPending() { return WorldState::get().hasPendingLoad; }
std::string World::lastLoadError() { return WorldState::get().lastLoadError; }

void World::loadScene(const std::string& name) {
  auto& ws = WorldState::get();
  ws.hasPendingLoad = true;
  ws.pendingLoad = name;
}

void World::loadScene(int buildIndex) {
  auto& ws = WorldState::get();
  if (buildIndex < 0 || buildIndex >= int(ws.buildList.scenes.size())) {
    LOG_ERROR("no scene at build position {}", buildIndex);
    return;
  }
  loadScene(ws.buildList.scenes[buildIndex]);
}

namespace {
std::string gSceneProblem;

// The document of the last large scene, by its text: restarting a level or coming back to it
// from its menu builds it again without parsing it again, which is most of loading a big
// generated scene. A changed file has another text and is parsed anew. One is kept: a parsed
// level is several times its text (about 5 MB for the largest), so each one more kept stays
// resident for good.
struct ParsedScene {
  std::string text;
  std::shared_ptr<const json> doc;
};
constexpr size_t kParsedKept = 1;
constexpr size_t kParsedFrom = 64 * 1024;  // smaller scenes parse in well under a millisecond
std::vector<ParsedScene> gParsed;  // most recently used first

std::shared_ptr<const json> parsedScene(std::string text) {
  if (text.size() < kParsedFrom) return std::make_shared<const json>(json::parse(text));
  for (size_t i = 0; i < gParsed.size(); ++i)
    if (gParsed[i].text == text) {
      std::rotate(gParsed.begin(), gParsed.begin() + std::ptrdiff_t(i), gParsed.begin() + std::ptrdiff_t(i) + 1);
      return gParsed.front().doc;
    }
  // The documents that go make room before the new one is parsed, not after: never one more
  // than are kept at once.
  while (gParsed.size() >= kParsedKept) gParsed.pop_back();
  auto doc = std::make_shared<const json>(json::parse(text));
  gParsed.insert(gParsed.begin(), {std::move(text), doc});
  return doc;
}
}  // namespace

void World::reportSceneProblem(const std::string& why) { gSceneProblem = why; }
std::string World::sceneProblem() { return gSceneProblem; }

static std::optional<std::string> sceneText(const std::string& name, std::string& file) {
  auto& ws = WorldState::get();
  gSceneProblem.clear();
  for (auto& src : ws.sources)
    if (auto t = src(name)) {
      file = "scene '" + name + "'";
      return t;
    }
  if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) return std::nullopt;
  file = "scenes/" + name + ".json";
  std::ifstream in(SceneLoader::scenePath(name));
  if (!in) return std::nullopt;
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool World::sceneExists(const std::string& name) {
  std::string file;
  return sceneText(name, file).has_value();
}

std::string World::loadSceneNow(const std::string& name) {
  auto& ws = WorldState::get();
  std::string file;
  auto text = sceneText(name, file);
  if (!text) {
    ws.lastLoadError = gSceneProblem.empty() ? "scene '" + name + "' does not exist" : gSceneProblem;
    LOG_ERROR("{}", ws.lastLoadError);
    return ws.lastLoadError;
  }
  // Build the new scene completely before the old one goes, so that a damaged file leaves the
  // running scene as it was.
  auto next = std::make_unique<Scene>(name, ws.buildList.indexOf(name));
  try {
    auto doc = parsedScene(std::move(*text));
    SceneLoader::buildScene(*next, *doc, file);
  } catch (const json::parse_error& e) {
    ws.lastLoadError = file + ": not valid JSON: " + e.what();
    LOG_ERROR("{}", ws.lastLoadError);
    return ws.lastLoadError;
  } catch (const std::exception& e) {
    ws.lastLoadError = e.what();
    LOG_ERROR("scene '{}' refused: {}", name, ws.lastLoadError);
    return ws.lastLoadError;
  }
  std::string previous = ws.scene ? ws.scene->name() : "";
  for (auto& s : ws.systems) s->sceneUnloading();
  if (ws.scene) {
    std::vector<GameObject*> sub;
    for (auto& o : ws.scene->owned_)
      if (!o->parent_ && o->live_) collect(o.get(), sub);
    endSubtree(sub);
    // Persistent objects may have children from the old scene? They were moved with their root.
  }
  for (auto& d : ws.destroys)
    if (!d.obj->persistent_) d.obj = nullptr;
  ws.destroys.erase(std::remove_if(ws.destroys.begin(), ws.destroys.end(), [](auto& d) { return !d.obj; }),
                    ws.destroys.end());
  ws.scene = std::move(next);
  // A scene never starts frozen: a pause, a tutorial freeze or an instruction screen belongs to
  // the scene that set it, and a scene left while frozen would otherwise stand still for good.
  Time::timeScale = 1;
  for (auto& p : ws.persistent) p->scene_ = ws.scene.get();
  // Register every component first, then wake objects in file order.
  std::vector<GameObject*> all;
  for (GameObject* r : ws.scene->roots_) collect(r, all);
  registerAll(all);
  WorldOps::rootsChanged();
  WorldOps::freshRoots();
  try {
    wakeAll(all);
  } catch (const std::exception& e) {
    // A scene that cannot wake is refused like one that cannot load: it goes, and the scene that
    // was running comes back.
    std::string err = file + ": failed while waking: " + e.what();
    LOG_ERROR("scene '{}' refused: {}", name, err);
    std::vector<GameObject*> sub;
    for (auto& o : ws.scene->owned_)
      if (!o->parent_ && o->live_ && !o->persistent_) collect(o.get(), sub);
    endSubtree(sub);
    ws.scene.reset();
    for (auto& p : ws.persistent) p->scene_ = &activeOrEmpty();
    WorldOps::rootsChanged();
    static int restoring = 0;
    if (!previous.empty() && previous != name && restoring == 0) {
      ++restoring;
      loadSceneNow(previous);
      --restoring;
    }
    ws.lastLoadError = err;
    return err;
  }
  ws.lastLoadError.clear();
  for (auto& s : ws.systems) s->sceneLoaded();
  LOG_INFO("scene '{}' loaded", name);
  return "";
}

void World::forgetParsedScenes() { gParsed.clear(); }

void World::shutdown() {
  auto& ws = WorldState::get();
  WorldOps::freshRoots();
  std::vector<GameObject*> sub;
  for (GameObject* r : ws.roots) collect(r, sub);
  endSubtree(sub);
  ws.destroys.clear();
  ws.delayed.clear();
  ws.pendingStart.clear();
  ws.sequenceOwners.clear();
  ws.scene.reset();
  ws.persistent.clear();
  ws.roots.clear();
  ws.rootsDirty = false;
  GameObject::worldChanged();
  ws.behaviours.clear();
  for (auto& list : ws.passes) list.clear();
  ws.passHoles = 0;
  ws.quit = false;  // a world started again (tests) runs until it is asked to quit again
  ws.behaviourHoles = 0;
  ws.hasPendingLoad = false;
  ws.fixedAccumulator = 0;
  SceneLoader::clearCache();
  gParsed.clear();
}
