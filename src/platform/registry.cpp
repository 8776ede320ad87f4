// The component registry and the codecs that need the world.
#include "platform/registry.h"

#include "platform/log.h"
#include "platform/scene.h"

// Finds component descriptions by name or by class, builds components from them, and converts
// colours, object references and bound calls to and from JSON. The name map owns each description
// and the type map only points into it, so both rely on a class having been added first. A bound
// call is checked in two stages: its text as it is read, its target once the objects exist.
// invokeEvent later runs such calls by looking up the operation on the target again.
ComponentRegistry& ComponentRegistry::get() {
  static ComponentRegistry r;
  return r;
}

const ComponentDesc* ComponentRegistry::find(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

// typeid sees the object's real class, and the match is exact: a subclass that was not added
// itself yields nullptr, not its base's description.
const ComponentDesc* ComponentRegistry::descOf(const Behaviour& b) const {
  auto it = byType_.find(std::type_index(typeid(b)));
  return it == byType_.end() ? nullptr : it->second;
}

std::unique_ptr<Behaviour> ComponentRegistry::create(const std::string& name) const {
  const ComponentDesc* d = find(name);
  if (!d) return nullptr;
  auto b = d->make();
  b->desc_ = d;
  // Only fields described with a default are written; the others keep what the constructor gave
  // them.
  for (auto& f : d->fields) f->applyDefault(*b);
  b->defaultsApplied_ = true;
  return b;
}

std::vector<std::string> ComponentRegistry::names() const {
  std::vector<std::string> out;
  for (auto& [k, v] : byName_) out.push_back(k);
  return out;
}

void FieldCodec<Color>::fromJson(Color& c, const json& j, LoadContext&) {
  if (j.is_string()) {
    // "#rrggbb" or "#rrggbbaa"
    std::string s = j.get<std::string>();
    if (s.size() == 7 || s.size() == 9) {
      if (s[0] == '#') {
        auto hex = [&](size_t i) { return std::stoi(s.substr(i, 2), nullptr, 16) / 255.f; };
        // stoi throws on a pair such as "zz"; swallowing that leads to the FieldError below, with
        // c still untouched. "#ff8000" gives 1, 0.502, 0 and alpha 1.
        try {
          c = Color(hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.f);
          return;
        } catch (...) {
        }
      }
    }
    throw FieldError("expected a colour as #rrggbb, #rrggbbaa or [r, g, b, a]");
  }
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) throw FieldError("expected a colour [r, g, b] or [r, g, b, a]");
  for (auto& e : j)
    if (!e.is_number()) throw FieldError("expected colour components as numbers");
  // Array components are taken unscaled, so 1 here matches ff in the text form.
  c = Color(numberAs<float>(j[0]), numberAs<float>(j[1]), numberAs<float>(j[2]), j.size() == 4 ? numberAs<float>(j[3]) : 1.f);
}

json FieldCodec<GameObject*>::toJson(GameObject* const& v) {
  if (!v) return nullptr;
  // Only a template's root gets the "@" form; objects below it are written by path.
  if (v->isTemplate() && !v->parent()) return "@" + v->name;
  return v->path();
}

void FieldCodec<EventCall>::fromJson(EventCall& v, const json& j, LoadContext& ctx) {
  if (!j.is_object()) throw FieldError("expected a call {target, component, op, arg}");
  for (auto& [k, val] : j.items())
    if (k != "target" && k != "component" && k != "op" && k != "arg")
      throw FieldError("unknown key '" + k + "' in a call");
  if (!j.contains("op") || !j["op"].is_string()) throw FieldError("a call needs an 'op' text");
  v.op = j["op"].get<std::string>();
  if (j.contains("component")) {
    if (!j["component"].is_string()) throw FieldError("a call's 'component' is a text");
    v.component = j["component"].get<std::string>();
    if (!ComponentRegistry::get().find(v.component)) throw FieldError("unknown component '" + v.component + "' in a call");
    const ComponentDesc* d = ComponentRegistry::get().find(v.component);
    if (!d->ops.count(v.op)) throw FieldError("component '" + v.component + "' has no operation '" + v.op + "'");
  }
  if (j.contains("arg")) {
    const json& a = j["arg"];
    // Non-text arguments are kept as their JSON text, so 5 becomes "5" and true becomes "true",
    // which parseArg can read back.
    v.arg = a.is_string() ? a.get<std::string>() : a.dump();
    v.useArg = true;
  }
  if (!j.contains("target") || !j["target"].is_string()) throw FieldError("a call needs a 'target' object path");
  std::string comp = v.component, op = v.op;
  // The callback holds v by reference, so the call must stay at its address until references are
  // resolved; the vector codec sizes its list first for this reason.
  ctx.deferObject(j["target"].get<std::string>(), [&v, comp, op](GameObject* o) {
    v.target = o;
    if (comp.empty()) {
      // One component offering the operation is enough. The match is not stored, so v.component
      // stays empty and invokeEvent searches again.
      for (auto& c : o->components())
        if (c->desc() && c->desc()->ops.count(op)) return;
      throw FieldError("object '" + o->name + "' has no component with operation '" + op + "'");
    }
    if (!o->getComponent(comp)) throw FieldError("object '" + o->name + "' has no component '" + comp + "'");
  });
}

json FieldCodec<EventCall>::toJson(const EventCall& v) {
  json j;
  j["target"] = FieldCodec<GameObject*>::toJson(v.target);
  if (!v.component.empty()) j["component"] = v.component;
  j["op"] = v.op;
  if (v.useArg) j["arg"] = v.arg;
  return j;
}

void invokeEvent(const std::vector<EventCall>& calls, const std::string& value) {
  // Copy first: a call may load a scene or destroy the widget that holds the list.
  std::vector<EventCall> copy = calls;
  for (auto& c : copy) {
    if (!c.target || c.target->destroyed()) continue;
    // useArg decides, not emptiness: an argument given as "" is passed as "" and does not fall
    // back to value.
    const std::string& arg = c.useArg ? c.arg : value;
    bool done = false;
    for (auto& comp : c.target->components()) {
      if (!comp->desc()) continue;
      if (!c.component.empty() && comp->desc()->name != c.component) continue;
      try {
        // A false result moves on to the next component; the first that accepts ends the search,
        // so a call has at most one receiver.
        if (comp->callOperation(c.op, arg)) {
          done = true;
          break;
        }
      } catch (const std::exception& e) {
        LOG_ERROR("call '{}' on '{}' failed: {}", c.op, c.target->name, e.what());
        // A throwing operation counts as received: no other component is tried, and the remaining
        // calls still run.
        done = true;
        break;
      }
    }
    if (!done) LOG_WARN("call '{}' found no receiver on '{}'", c.op, c.target->name);
  }
}
