// Scene and template files: objects with transforms, components and fields by their designed
// names; references are paths resolved once every object of the file exists.
#include "platform/scene_loader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unordered_map>

#include "platform/log.h"
#include "platform/registry.h"
#include "platform/world_state.h"

namespace {

std::map<std::string, json>& templateJsonCache() {
  static std::map<std::string, json> c;
  return c;
}

std::string at(const std::string& file, const std::string& objPath) {
  return file + ": object '" + objPath + "'";
}

// Objects nest at most this deep, templates placed inside templates included: the engine walks
// hierarchies recursively, and a file of any depth must be refused rather than crash it.
constexpr int kMaxDepth = 100;
int gDepth = 0;
// The templates being built, outermost first: a template that comes back while it is being built
// places (or refers to) itself.
std::vector<std::string> gBuilding;

struct DepthGuard {
  DepthGuard() { ++gDepth; }
  ~DepthGuard() { --gDepth; }
};

struct BuildingGuard {
  explicit BuildingGuard(const std::string& name) { gBuilding.push_back(name); }
  ~BuildingGuard() { gBuilding.pop_back(); }
};

// Resolves the references of one file against that file's own objects.
class FileContext : public LoadContext {
 public:
  FileContext(std::string file, std::vector<GameObject*> roots, Scene& scene)
      : file_(std::move(file)), roots_(std::move(roots)), scene_(scene) {}

  // The field being read, for messages: "file: object 'x': field 'C.f'", put together only
  // when a message or a deferred reference needs it.
  const std::string* objPath = nullptr;
  const std::string* type = nullptr;
  const std::string* key = nullptr;
  std::string where() const { return at(file_, *objPath) + ": field '" + *type + "." + *key + "'"; }

  void deferObject(const std::string& path, std::function<void(GameObject*)> set) override {
    pending_.push_back({path, std::move(set), where()});
  }
  void addRoot(GameObject* r) { roots_.push_back(r); }
  Scene& scene() { return scene_; }

  void resolve(std::vector<std::unique_ptr<GameObject>>& templateOwner) {
    for (auto& p : pending_) {
      GameObject* o = nullptr;
      if (!p.path.empty() && p.path[0] == '@') {
        o = templateFor(p.path.substr(1), templateOwner, p.where);
      } else {
        o = lookup(p.path);
      }
      if (!o) throw std::runtime_error(p.where + ": reference '" + p.path + "' does not resolve");
      try {
        p.set(o);
      } catch (const FieldError& e) {
        throw std::runtime_error(p.where + ": " + e.what());
      }
    }
    pending_.clear();
  }

 private:
  struct Pending {
    std::string path;
    std::function<void(GameObject*)> set;
    std::string where;
  };

  GameObject* templateFor(const std::string& name, std::vector<std::unique_ptr<GameObject>>& owner,
                          const std::string& where) {
    auto& cache = scene_.prefabCache();
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    try {
      auto t = SceneLoader::buildTemplate(name, scene_, owner, owner);
      GameObject* raw = t.get();
      owner.push_back(std::move(t));
      cache[name] = raw;
      return raw;
    } catch (const std::exception& e) {
      throw std::runtime_error(where + ": template '" + name + "': " + e.what());
    }
  }

  void collect(GameObject* o, std::vector<GameObject*>& out) {
    out.push_back(o);
    for (auto* c : o->children()) collect(c, out);
  }

  // Every object of the file by its path and by its name, in file order: a scene refers to its
  // objects thousands of times, and walking the whole file for each reference costs more than
  // building it.
  void index() {
    if (indexed_) return;
    indexed_ = true;
    std::vector<GameObject*> all;
    for (auto* r : roots_) collect(r, all);
    for (auto* o : all) {
      byPath_.emplace(o->path(), o);
      byName_[o->name].push_back(o);
    }
  }

  // Exact path from a root first, then a unique tail of a path.
  GameObject* lookup(const std::string& path) {
    if (path == "." || path.empty()) return roots_.size() == 1 ? roots_[0] : nullptr;
    index();
    if (auto it = byPath_.find(path); it != byPath_.end()) return it->second;
    size_t slash = path.rfind('/');
    auto named = byName_.find(slash == std::string::npos ? path : path.substr(slash + 1));
    if (named == byName_.end()) return nullptr;
    GameObject* found = nullptr;
    std::string tail = "/" + path;
    for (auto* o : named->second) {
      std::string p = o->path();
      if (p.size() > tail.size() && p.compare(p.size() - tail.size(), tail.size(), tail) == 0) {
        if (found) return nullptr;  // ambiguous
        found = o;
      }
    }
    return found;
  }

  std::string file_;
  std::vector<GameObject*> roots_;
  Scene& scene_;
  std::vector<Pending> pending_;
  bool indexed_ = false;
  std::unordered_map<std::string, GameObject*> byPath_;
  std::unordered_map<std::string, std::vector<GameObject*>> byName_;
};

const std::vector<std::string> kObjectKeys = {"name",  "tag",      "active",     "position", "rotation",
                                              "scale", "children", "components", "prefab",   "comment"};

Vec3 readVec3(const json& j, const std::string& where, const std::string& key) {
  if (!j.is_array() || j.size() != 3)
    throw std::runtime_error(where + ": field '" + key + "': must be an array of 3 numbers");
  Vec3 v;
  for (int i = 0; i < 3; ++i) {
    if (!j[i].is_number()) throw std::runtime_error(where + ": field '" + key + "': must be an array of 3 numbers");
    try {
      v[i] = numberAs<float>(j[i]);
    } catch (const FieldError& e) {
      throw std::runtime_error(where + ": field '" + key + "': " + e.what());
    }
  }
  return v;
}

// `seen` counts the entries of each class read so far for this object: the n-th entry of a class
// adapts the n-th component of that class the object already has (one that came from its
// template), and makes a new one once those run out. An object may so carry two colliders, and a
// placed template's entry still changes the template's own component.
void readComponent(GameObject* obj, const json& cj, FileContext& ctx, const std::string& file, const std::string& objPath,
                   std::map<std::string, size_t>& seen) {
  auto where = [&] { return at(file, objPath); };
  // The class is named by "type", or by "component" for classes that have a field named type.
  const char* classKey = cj.is_object() && cj.contains("component") ? "component" : "type";
  if (!cj.is_object() || !cj.contains(classKey) || !cj[classKey].is_string())
    throw std::runtime_error(where() + ": a component needs a \"type\" text");
  std::string type = cj[classKey].get<std::string>();
  const ComponentDesc* d = ComponentRegistry::get().find(type);
  if (!d) throw std::runtime_error(where() + ": unknown component '" + type + "'");
  size_t nth = seen[type]++;
  Behaviour* b = nullptr;
  for (auto& c : obj->components())
    if (c->desc_ && c->desc_->name == type && nth-- == 0) {
      b = c.get();
      break;
    }
  if (!b) {
    auto nb = ComponentRegistry::get().create(type);
    b = nb.get();
    obj->addComponent(std::move(nb));
  }
  for (auto& [key, val] : cj.items()) {
    if (key == classKey) continue;
    if (key == "enabled") {
      if (!val.is_boolean()) throw std::runtime_error(where() + ": field '" + type + ".enabled': expected a boolean");
      b->setEnabled(val.get<bool>());
      continue;
    }
    const FieldDesc* f = d->field(key);
    if (!f) throw std::runtime_error(where() + ": unknown field '" + type + "." + key + "'");
    ctx.objPath = &objPath;
    ctx.type = &type;
    ctx.key = &key;
    try {
      f->fromJson(*b, val, ctx);
    } catch (const FieldError& e) {
      throw std::runtime_error(ctx.where() + ": " + e.what());
    } catch (const nlohmann::json::exception& e) {
      throw std::runtime_error(ctx.where() + ": " + e.what());
    }
  }
}

std::unique_ptr<GameObject> buildObject(const json& j, GameObject* parent, const std::string& parentPath,
                                        FileContext& ctx, const std::string& file,
                                        std::vector<std::unique_ptr<GameObject>>& owner,
                                        std::vector<std::unique_ptr<GameObject>>& templateOwner);

// A template instance placed in a file: built and resolved on its own, then adapted by the entry.
std::unique_ptr<GameObject> instanceOfPrefab(const std::string& prefab, const std::string& where, Scene& scene,
                                             std::vector<std::unique_ptr<GameObject>>& owner,
                                             std::vector<std::unique_ptr<GameObject>>& templateOwner) {
  try {
    return SceneLoader::buildTemplate(prefab, scene, owner, templateOwner);
  } catch (const std::exception& e) {
    throw std::runtime_error(where + ": prefab '" + prefab + "': " + e.what());
  }
}

// `parentPath` is the parent's path with its closing slash, empty for a root.
std::unique_ptr<GameObject> buildObject(const json& j, GameObject* parent, const std::string& parentPath,
                                        FileContext& ctx, const std::string& file,
                                        std::vector<std::unique_ptr<GameObject>>& owner,
                                        std::vector<std::unique_ptr<GameObject>>& templateOwner) {
  if (!j.is_object()) throw std::runtime_error(file + ": under '" + parentPath + "': an object entry must be a JSON object");
  if (j.contains("name") && !j["name"].is_string())
    throw std::runtime_error(file + ": under '" + parentPath + "': field 'name': must be a text, not " + j["name"].dump());
  std::string name = j.contains("name") ? j["name"].get<std::string>() : std::string();
  std::string where = at(file, parentPath + name);
  DepthGuard depth;
  if (gDepth > kMaxDepth)
    throw std::runtime_error(where + ": field 'children': objects nest deeper than " + std::to_string(kMaxDepth));
  for (auto& [k, v] : j.items())
    if (std::find(kObjectKeys.begin(), kObjectKeys.end(), k) == kObjectKeys.end())
      throw std::runtime_error(where + ": field '" + k + "': unknown key");

  std::unique_ptr<GameObject> obj;
  if (j.contains("prefab")) {
    if (!j["prefab"].is_string()) throw std::runtime_error(where + ": field 'prefab': must be a text");
    obj = instanceOfPrefab(j["prefab"].get<std::string>(), where, ctx.scene(), owner, templateOwner);
    if (name.empty()) name = obj->name;
  } else {
    obj = std::make_unique<GameObject>();
  }
  if (name.empty()) throw std::runtime_error(file + ": under '" + parentPath + "': an object needs a name");
  obj->name = name;
  where = at(file, parentPath + name);
  if (j.contains("tag")) {
    if (!j["tag"].is_string()) throw std::runtime_error(where + ": field 'tag': must be a text");
    obj->tag = j["tag"].get<std::string>();
  }
  if (j.contains("active")) {
    if (!j["active"].is_boolean()) throw std::runtime_error(where + ": field 'active': must be true or false");
    obj->active_ = j["active"].get<bool>();
  }
  if (j.contains("position")) obj->transform.setLocalPosition(readVec3(j["position"], where, "position"));
  if (j.contains("rotation"))
    obj->transform.setLocalRotation(quatFromEuler(readVec3(j["rotation"], where, "rotation")));
  if (j.contains("scale")) obj->transform.setLocalScale(readVec3(j["scale"], where, "scale"));
  if (parent) {
    obj->parent_ = parent;
    parent->children_.push_back(obj.get());
  }
  GameObject::worldChanged();
  if (j.contains("components")) {
    if (!j["components"].is_array()) throw std::runtime_error(where + ": field 'components': must be an array");
    std::map<std::string, size_t> seen;
    for (auto& cj : j["components"]) readComponent(obj.get(), cj, ctx, file, parentPath + name, seen);
  }
  if (j.contains("children")) {
    if (!j["children"].is_array()) throw std::runtime_error(where + ": field 'children': must be an array");
    std::string childPath = parentPath + name + "/";
    for (auto& cj : j["children"])
      owner.push_back(buildObject(cj, obj.get(), childPath, ctx, file, owner, templateOwner));
  }
  return obj;
}

json readJsonFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error(path + ": cannot be read");
  std::stringstream ss;
  ss << in.rdbuf();
  try {
    return json::parse(ss.str());
  } catch (const json::parse_error& e) {
    throw std::runtime_error(path + ": not valid JSON: " + e.what());
  }
}

}  // namespace

std::string SceneLoader::prefabPath(const std::string& name) { return World::assetRoot() + "/prefabs/" + name + ".json"; }
std::string SceneLoader::scenePath(const std::string& name) { return World::assetRoot() + "/scenes/" + name + ".json"; }

void SceneLoader::clearCache() { templateJsonCache().clear(); }

std::unique_ptr<GameObject> SceneLoader::buildTemplate(const std::string& name, Scene& scene,
                                                       std::vector<std::unique_ptr<GameObject>>& owner,
                                                       std::vector<std::unique_ptr<GameObject>>& templateOwner) {
  if (name.empty() || name.find("..") != std::string::npos)
    throw std::runtime_error("template name '" + name + "' is not allowed");
  if (std::find(gBuilding.begin(), gBuilding.end(), name) != gBuilding.end()) {
    std::string chain;
    for (auto& b : gBuilding) chain += b + " -> ";
    throw std::runtime_error("template '" + name + "' places or refers to itself (" + chain + name + ")");
  }
  BuildingGuard building(name);
  auto& cache = templateJsonCache();
  auto it = cache.find(name);
  if (it == cache.end()) it = cache.emplace(name, readJsonFile(prefabPath(name))).first;
  std::string file = "prefabs/" + name + ".json";
  FileContext ctx(file, {}, scene);
  std::vector<std::unique_ptr<GameObject>> local;
  auto root = buildObject(it->second, nullptr, "", ctx, file, local, templateOwner);
  ctx.addRoot(root.get());
  ctx.resolve(templateOwner);
  for (auto& o : local) owner.push_back(std::move(o));
  return root;
}

void SceneLoader::buildScene(Scene& scene, const json& doc, const std::string& file) {
  if (!doc.is_object()) throw std::runtime_error(file + ": a scene file must be a JSON object");
  for (auto& [k, v] : doc.items())
    if (k != "objects" && k != "scene" && k != "comment") throw std::runtime_error(file + ": unknown key '" + k + "'");
  if (!doc.contains("objects") || !doc["objects"].is_array())
    throw std::runtime_error(file + ": a scene file needs an 'objects' array");
  FileContext ctx(file, {}, scene);
  std::vector<std::unique_ptr<GameObject>> built;
  try {
    for (auto& oj : doc["objects"]) {
      auto root = buildObject(oj, nullptr, "", ctx, file, built, scene.templates_);
      scene.roots_.push_back(root.get());
      ctx.addRoot(root.get());
      built.push_back(std::move(root));
    }
    ctx.resolve(scene.templates_);
  } catch (const json::exception& e) {
    // Every check above names what it refuses; this is the net under them.
    throw std::runtime_error(file + ": " + e.what());
  }
  for (auto& o : built) {
    o->scene_ = &scene;
    scene.owned_.push_back(std::move(o));
  }
  for (auto& t : scene.templates_) t->template_ = true;
}
