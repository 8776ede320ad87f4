// Reaching optional components by name.
#include "driving/Peers.h"

#include "platform/log.h"
#include "platform/scene.h"

namespace {
// Finds components by registered type name and reads or writes their described fields as JSON, so
// callers need no header of the type. A null component is accepted throughout and gives null or
// false. NoReferences serves setField by looking up object paths at once, and a path that finds
// nothing leaves its setter uncalled.
class NoReferences : public LoadContext {
 public:
  void deferObject(const std::string& path, std::function<void(GameObject*)> set) override {
    if (GameObject* o = World::resolvePath(path, true)) set(o);
  }
};
}  // namespace

namespace peers {
Behaviour* find(const std::string& type) {
  if (!ComponentRegistry::get().find(type)) return nullptr;
  for (GameObject* o : World::allObjects(true))
    if (Behaviour* b = o->getComponent(type); b && !o->destroyed()) return b;
  return nullptr;
}

Behaviour* on(GameObject* obj, const std::string& type) { return obj ? obj->getComponent(type) : nullptr; }

bool setField(Behaviour* b, const std::string& field, const json& value) {
  if (!b || !b->desc()) return false;
  const FieldDesc* f = b->desc()->field(field);
  if (!f) return false;
  NoReferences ctx;
  try {
    f->fromJson(*b, value, ctx);
  } catch (const std::exception& e) {
    // A value of the wrong shape makes fromJson throw; it ends here as a warning and false, not in
    // the caller.
    LOG_WARN("{}.{} not set: {}", b->typeName(), field, e.what());
    return false;
  }
  return true;
}

GameObject* objectField(Behaviour* b, const std::string& field) {
  if (!b || !b->desc()) return nullptr;
  const FieldDesc* f = b->desc()->field(field);
  if (!f) return nullptr;
  json j = f->toJson(*b);
  // A reference is read as its path string; other kinds of value give null.
  return j.is_string() ? World::resolvePath(j.get<std::string>(), true) : nullptr;
}
}  // namespace peers
