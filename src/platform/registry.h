// Component descriptions: each class describes its fields (name, member, default), its
// operations and its named sequences once. The same description serves scene files, copies of
// templates, validation and the automation console.
#pragma once
#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/object.h"

using json = nlohmann::json;

// A field value that cannot be read; the loader adds file, object and field to the message.
struct FieldError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What a field needs while it is read: object references resolved after every object exists.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  // Resolves `path` once all objects of the file exist; "@name" names a template file.
  virtual void deferObject(const std::string& path, std::function<void(GameObject*)> set) = 0;
};

// Maps objects of a template to their copies while a template is instantiated.
using Remap = std::function<GameObject*(GameObject*)>;

// How one value type is read from and written to JSON. Other modules add specialisations
// (sprites, sounds) next to their types.
template <class T, class Enable = void>
struct FieldCodec;

template <>
struct FieldCodec<bool> {
  static void fromJson(bool& v, const json& j, LoadContext&) {
    if (j.is_boolean()) v = j.get<bool>();
    else if (j.is_number_integer()) v = j.get<int>() != 0;
    else throw FieldError("expected a boolean");
  }
  static json toJson(const bool& v) { return v; }
};

// A JSON number as T, refused when T cannot hold it (the conversion itself would be undefined).
template <class T>
T numberAs(const json& j) {
  if (!j.is_number()) throw FieldError("expected a number");
  if constexpr (std::is_integral_v<T>) {
    if (!j.is_number_integer()) throw FieldError("expected an integer");
    bool fits = j.is_number_unsigned() ? j.get<uint64_t>() <= uint64_t(std::numeric_limits<T>::max())
                                       : j.get<int64_t>() >= int64_t(std::numeric_limits<T>::min()) &&
                                             (std::is_unsigned_v<T> || j.get<int64_t>() <= int64_t(std::numeric_limits<T>::max()));
    if (!fits) throw FieldError("the number " + j.dump() + " is out of range");
  } else {
    double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<T>::max()))
      throw FieldError("the number " + j.dump() + " is out of range");
  }
  return j.get<T>();
}

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
  static void fromJson(T& v, const json& j, LoadContext&) { v = numberAs<T>(j); }
  static json toJson(const T& v) { return v; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
  static void fromJson(T& v, const json& j, LoadContext&) {
    if (!j.is_number_integer()) throw FieldError("expected an integer (enumeration value)");
    v = static_cast<T>(numberAs<int>(j));
  }
  static json toJson(const T& v) { return static_cast<int>(v); }
};

template <>
struct FieldCodec<std::string> {
  static void fromJson(std::string& v, const json& j, LoadContext&) {
    if (!j.is_string()) throw FieldError("expected a text");
    v = j.get<std::string>();
  }
  static json toJson(const std::string& v) { return v; }
};

template <int N, class V>
struct VecCodec {
  static void fromJson(V& v, const json& j, LoadContext&) {
    if (!j.is_array() || j.size() != N) throw FieldError("expected an array of " + std::to_string(N) + " numbers");
    for (int i = 0; i < N; ++i) {
      if (!j[i].is_number()) throw FieldError("expected an array of numbers");
      v[i] = numberAs<float>(j[i]);
    }
  }
  static json toJson(const V& v) {
    json a = json::array();
    for (int i = 0; i < N; ++i) a.push_back(v[i]);
    return a;
  }
};
template <> struct FieldCodec<Vec2> : VecCodec<2, Vec2> {};
template <> struct FieldCodec<Vec3> : VecCodec<3, Vec3> {};
template <> struct FieldCodec<Vec4> : VecCodec<4, Vec4> {};

template <>
struct FieldCodec<Color> {
  static void fromJson(Color& c, const json& j, LoadContext&);
  static json toJson(const Color& c) { return json::array({c.r, c.g, c.b, c.a}); }
};

template <>
struct FieldCodec<GameObject*> {
  static void fromJson(GameObject*& v, const json& j, LoadContext& ctx) {
    if (j.is_null()) {
      v = nullptr;
      return;
    }
    if (!j.is_string()) throw FieldError("expected an object path");
    ctx.deferObject(j.get<std::string>(), [&v](GameObject* o) { v = o; });
  }
  static json toJson(GameObject* const& v);
  static void copy(GameObject*& dst, GameObject* const& src, const Remap& remap) { dst = remap(src); }
};

// A reference to a component: the path of its object; the first component of that type there.
template <class T>
struct FieldCodec<T*, std::enable_if_t<std::is_base_of_v<Behaviour, T>>> {
  static void fromJson(T*& v, const json& j, LoadContext& ctx) {
    if (j.is_null()) {
      v = nullptr;
      return;
    }
    if (!j.is_string()) throw FieldError("expected an object path");
    ctx.deferObject(j.get<std::string>(), [&v](GameObject* o) {
      v = o->getComponent<T>();
      if (!v) throw FieldError("object '" + o->name + "' has no component of the referenced type");
    });
  }
  static json toJson(T* const& v) { return FieldCodec<GameObject*>::toJson(v ? v->gameObject() : nullptr); }
  static void copy(T*& dst, T* const& src, const Remap& remap) {
    GameObject* o = src ? remap(src->gameObject()) : nullptr;
    dst = (o && o != src->gameObject()) ? o->template getComponent<T>() : src;
  }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static void fromJson(std::vector<T>& v, const json& j, LoadContext& ctx) {
    if (!j.is_array()) throw FieldError("expected an array");
    v.clear();
    v.resize(j.size());  // sized first: deferred references keep pointing at stable elements
    for (size_t i = 0; i < j.size(); ++i) FieldCodec<T>::fromJson(v[i], j[i], ctx);
  }
  static json toJson(const std::vector<T>& v) {
    json a = json::array();
    for (auto& e : v) a.push_back(FieldCodec<T>::toJson(e));
    return a;
  }
  static void copy(std::vector<T>& dst, const std::vector<T>& src, const Remap& remap);
};

template <class T, class = void>
struct HasCopy : std::false_type {};
template <class T>
struct HasCopy<T, std::void_t<decltype(FieldCodec<T>::copy(std::declval<T&>(), std::declval<const T&>(),
                                                           std::declval<const Remap&>()))>>
    : std::true_type {};

template <class T>
void copyValue(T& dst, const T& src, const Remap& remap) {
  if constexpr (HasCopy<T>::value) FieldCodec<T>::copy(dst, src, remap);
  else dst = src;
}

template <class T>
void FieldCodec<std::vector<T>>::copy(std::vector<T>& dst, const std::vector<T>& src, const Remap& remap) {
  dst.resize(src.size());
  for (size_t i = 0; i < src.size(); ++i) copyValue(dst[i], src[i], remap);
}

// One described field of a component class.
struct FieldDesc {
  std::string name;
  virtual ~FieldDesc() = default;
  virtual void fromJson(Behaviour& b, const json& j, LoadContext& ctx) const = 0;
  virtual json toJson(const Behaviour& b) const = 0;
  virtual void copy(Behaviour& dst, const Behaviour& src, const Remap& remap) const = 0;
  virtual void applyDefault(Behaviour& b) const = 0;
  // Bounds for a number (or each number of a vector) that a file or the console may set.
  virtual void setRange(double lo, double hi) {}
};

template <class T>
void checkRange(const T& v, double lo, double hi) {
  auto in = [&](double x) { return x >= lo && x <= hi; };
  bool ok = true;
  if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) ok = in(double(v));
  else if constexpr (std::is_same_v<T, Vec2>) ok = in(v.x) && in(v.y);
  else if constexpr (std::is_same_v<T, Vec3>) ok = in(v.x) && in(v.y) && in(v.z);
  if (!ok) throw FieldError("out of range: it must lie between " + json(lo).dump() + " and " + json(hi).dump());
}

template <class C, class T>
struct MemberField : FieldDesc {
  T C::*member;
  bool hasDefault = false;
  T def{};
  bool ranged = false;
  double lo = 0, hi = 0;
  void fromJson(Behaviour& b, const json& j, LoadContext& ctx) const override {
    if (!ranged) {
      FieldCodec<T>::fromJson(static_cast<C&>(b).*member, j, ctx);
      return;
    }
    T v = static_cast<C&>(b).*member;
    FieldCodec<T>::fromJson(v, j, ctx);
    checkRange(v, lo, hi);
    static_cast<C&>(b).*member = v;
  }
  void setRange(double l, double h) override {
    ranged = true;
    lo = l;
    hi = h;
  }
  json toJson(const Behaviour& b) const override { return FieldCodec<T>::toJson(static_cast<const C&>(b).*member); }
  void copy(Behaviour& dst, const Behaviour& src, const Remap& remap) const override {
    copyValue(static_cast<C&>(dst).*member, static_cast<const C&>(src).*member, remap);
  }
  void applyDefault(Behaviour& b) const override {
    if (hasDefault) static_cast<C&>(b).*member = def;
  }
};

struct ComponentDesc {
  std::string name;
  std::function<std::unique_ptr<Behaviour>()> make;
  std::vector<std::shared_ptr<FieldDesc>> fields;
  std::map<std::string, std::function<void(Behaviour&, const std::string&)>> ops;
  std::map<std::string, std::function<Task(Behaviour&)>> sequences;
  const FieldDesc* field(const std::string& n) const {
    for (auto& f : fields)
      if (f->name == n) return f.get();
    return nullptr;
  }
};

namespace regdetail {
template <class T>
T parseArg(const std::string& s) {
  if constexpr (std::is_same_v<T, std::string>) return s;
  else if constexpr (std::is_same_v<T, bool>) return s == "1" || s == "true" || s == "True";
  else if constexpr (std::is_integral_v<T>) return s.empty() ? T(0) : T(std::stoll(s));
  else return s.empty() ? T(0) : T(std::stod(s));
}
}  // namespace regdetail

template <class C>
class Describe {
 public:
  explicit Describe(ComponentDesc& d) : d_(d) {}

  // A field whose default is the member's own initial value (members of base classes too).
  template <class T, class B>
  Describe& field(const char* name, T B::*m) {
    static_assert(std::is_base_of_v<B, C>);
    auto f = std::make_shared<MemberField<C, T>>();
    f->name = name;
    f->member = static_cast<T C::*>(m);
    d_.fields.push_back(f);
    return *this;
  }
  // A field with its designed default, applied when the component is created.
  template <class T, class B, class D>
  Describe& field(const char* name, T B::*m, D def) {
    static_assert(std::is_base_of_v<B, C>);
    auto f = std::make_shared<MemberField<C, T>>();
    f->name = name;
    f->member = static_cast<T C::*>(m);
    f->hasDefault = true;
    f->def = T(def);
    d_.fields.push_back(f);
    return *this;
  }
  // Bounds the field described last: what a value may ask of memory and time stays sane.
  Describe& range(double lo, double hi) {
    d_.fields.back()->setRange(lo, hi);
    return *this;
  }
  template <class B>
  Describe& op(const char* name, void (B::*fn)()) {
    static_assert(std::is_base_of_v<B, C>);
    d_.ops[name] = [fn](Behaviour& b, const std::string&) { (static_cast<C&>(b).*fn)(); };
    return *this;
  }
  template <class B, class A>
  Describe& op(const char* name, void (B::*fn)(A)) {
    static_assert(std::is_base_of_v<B, C>);
    using V = std::decay_t<A>;
    d_.ops[name] = [fn](Behaviour& b, const std::string& s) { (static_cast<C&>(b).*fn)(regdetail::parseArg<V>(s)); };
    return *this;
  }
  Describe& sequence(const char* name, Task (C::*fn)()) {
    d_.sequences[name] = [fn](Behaviour& b) { return (static_cast<C&>(b).*fn)(); };
    return *this;
  }
  // Takes over the fields, operations and sequences of an already registered base class.
  Describe& inherit(const std::string& baseName);

 private:
  ComponentDesc& d_;
};

class ComponentRegistry {
 public:
  static ComponentRegistry& get();

  // Registers class C under `name`; C provides `static void describe(Describe<C>&)`.
  template <class C>
  void add(const std::string& name) {
    auto d = std::make_unique<ComponentDesc>();
    d->name = name;
    d->make = [] { return std::unique_ptr<Behaviour>(new C()); };
    Describe<C> desc(*d);
    C::describe(desc);
    byType_[std::type_index(typeid(C))] = d.get();
    byName_[name] = std::move(d);
  }
  const ComponentDesc* find(const std::string& name) const;
  const ComponentDesc* descOf(const Behaviour& b) const;
  std::unique_ptr<Behaviour> create(const std::string& name) const;
  std::vector<std::string> names() const;

 private:
  std::map<std::string, std::unique_ptr<ComponentDesc>> byName_;
  std::unordered_map<std::type_index, const ComponentDesc*> byType_;
};

template <class C>
Describe<C>& Describe<C>::inherit(const std::string& baseName) {
  const ComponentDesc* base = ComponentRegistry::get().find(baseName);
  if (!base) throw std::logic_error("base component '" + baseName + "' is not registered before '" + d_.name + "'");
  d_.fields.insert(d_.fields.end(), base->fields.begin(), base->fields.end());
  for (auto& [k, v] : base->ops) d_.ops.emplace(k, v);
  for (auto& [k, v] : base->sequences) d_.sequences.emplace(k, v);
  return *this;
}

// A button's bound call: an operation of a component on an object, with a fixed argument.
// An empty `arg` passes the widget's own value (a toggle's state, a lever's value).
struct EventCall {
  GameObject* target = nullptr;
  std::string component;
  std::string op;
  std::string arg;
  bool useArg = false;  // true when the scene gave an argument

  // A call bound in code: `op` of `target`'s own component, with a fixed argument.
  static EventCall to(Behaviour* target, const std::string& op, const std::string& arg = "") {
    EventCall c;
    c.target = target->gameObject();
    c.component = target->typeName();
    c.op = op;
    c.arg = arg;
    c.useArg = true;
    return c;
  }
};

template <>
struct FieldCodec<EventCall> {
  static void fromJson(EventCall& v, const json& j, LoadContext& ctx);
  static json toJson(const EventCall& v);
  static void copy(EventCall& dst, const EventCall& src, const Remap& remap) {
    dst = src;
    dst.target = remap(src.target);
  }
};

// Runs every call of an event; `value` is passed where a call has no argument of its own.
void invokeEvent(const std::vector<EventCall>& calls, const std::string& value = "");
