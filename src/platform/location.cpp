// Position from the settings, else from GeoClue2 on a worker thread.
#include "platform/location.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <string>
#include <thread>

#include "platform/gio_library.h"
#include "platform/log.h"
#include "platform/settings.h"
#include "platform/system.h"

namespace {
// Keeps one State for the process: a status, a last position and at most one worker. start checks
// the permission, then the settings, and only then launches askGeoClue, which opens a client on
// the system bus, polls it for a location and leaves Running or Failed behind. status and lastData
// read the same State without waiting for the worker's bus calls. stop and a new start join the
// worker first, so two sessions never overlap.
constexpr const char* kBus = "org.freedesktop.GeoClue2";
constexpr int kCallTimeoutMs = 5000;

// The mutex guards position; status and stopping are atomics, read without it. halt clears
// stopping only after the join, so the old worker sees it and the next one does not. The
// destructor joins as well, because destroying a joinable std::thread ends the program.
struct State {
  std::atomic<LocationServiceStatus> status{LocationServiceStatus::Stopped};
  std::atomic<bool> stopping{false};
  std::mutex lock;
  LocationInfo position;
  std::thread worker;
  ~State() { halt(); }
  void halt() {
    stopping = true;
    if (worker.joinable()) worker.join();
    stopping = false;
  }
  void found(double lat, double lon) {
    std::lock_guard<std::mutex> g(lock);
    // The position goes in before the status, so whoever sees Running and then calls lastData gets
    // this position, not the one before.
    position = {lat, lon};
    status = LocationServiceStatus::Running;
  }
};
State& state() {
  static State s;
  return s;
}

bool valid(double lat, double lon) {
  return std::isfinite(lat) && std::isfinite(lon) && std::fabs(lat) <= 90 && std::fabs(lon) <= 180;
}

bool fromSettings(double& lat, double& lon) {
  std::string a = Settings::get("location_latitude"), b = Settings::get("location_longitude");
  if (a.empty() || b.empty()) return false;
  try {
    lat = std::stod(a);
    lon = std::stod(b);
  } catch (...) {
    LOG_WARN("the location settings are not numbers; they are ignored");
    return false;
  }
  if (!valid(lat, lon)) {
    LOG_WARN("the location settings are out of range; they are ignored");
    return false;
  }
  return true;
}

GVariant* call(const GioLibrary& g, GDBusConnection* c, const std::string& path, const char* iface, const char* method, GVariant* args,
               const GVariantType* reply) {
  GError* err = nullptr;
  GVariant* r = g.callSync(c, kBus, path.c_str(), iface, method, args, reply, G_DBUS_CALL_FLAGS_NONE,
                                            kCallTimeoutMs, nullptr, &err);
  if (!r) {
    LOG_INFO("location service: {} failed: {}", method, err ? err->message : "unknown error");
    if (err) g.errorFree(err);
  }
  return r;
}

GVariant* property(const GioLibrary& g, GDBusConnection* c, const std::string& path, const char* iface, const char* name) {
  GVariant* r = call(g, c, path, "org.freedesktop.DBus.Properties", "Get", g.variantNew("(ss)", iface, name),
                     GioLibrary::type("(v)"));
  if (!r) return nullptr;
  GVariant* v = nullptr;
  // Unpacking "v" gives a reference of its own, so the value outlives the reply released below and
  // the caller has to unref it.
  g.variantGet(r, "(v)", &v);
  g.variantUnref(r);
  return v;
}

double doubleProperty(const GioLibrary& g, GDBusConnection* c, const std::string& path, const char* name) {
  GVariant* v = property(g, c, path, "org.freedesktop.GeoClue2.Location", name);
  // NAN stands for a missing property or one of another type; valid rejects it, so a half-read
  // position is never stored.
  double d = v && g.variantIsOfType(v, G_VARIANT_TYPE_DOUBLE) ? g.variantGetDouble(v) : NAN;
  if (v) g.variantUnref(v);
  return d;
}

// One GeoClue2 session: a client, city accuracy, start, and the first location it reports.
void askGeoClue(State& s, double waitSeconds) {
  std::string why;
  const GioLibrary* lib = GioLibrary::get(&why);
  if (!lib) {
    LOG_INFO("location service: {}", why);
    s.status = LocationServiceStatus::Failed;
    return;
  }
  const GioLibrary& g = *lib;
  GError* err = nullptr;
  GDBusConnection* c = g.busGetSync(G_BUS_TYPE_SYSTEM, nullptr, &err);
  if (!c) {
    LOG_INFO("location service: no system bus ({})", err ? err->message : "unknown error");
    if (err) g.errorFree(err);
    s.status = LocationServiceStatus::Failed;
    return;
  }
  std::string client;
  if (GVariant* r = call(g, c, "/org/freedesktop/GeoClue2/Manager", "org.freedesktop.GeoClue2.Manager", "GetClient",
                         nullptr, GioLibrary::type("(o)"))) {
    const char* p = nullptr;
    // "&o" borrows the string from the reply, so it is copied into client before the reply is
    // released.
    g.variantGet(r, "(&o)", &p);
    client = p;
    g.variantUnref(r);
  }
  bool ok = false;
  if (!client.empty()) {
    const char* ci = "org.freedesktop.GeoClue2.Client";
    auto set = [&](const char* name, GVariant* value) {
      if (GVariant* r = call(g, c, client, "org.freedesktop.DBus.Properties", "Set", g.variantNew("(ssv)", ci, name, value),
                             nullptr))
        g.variantUnref(r);
    };
    set("DesktopId", g.variantNewString("railhaul"));
    set("RequestedAccuracyLevel", g.variantNewUint32(4));  // city: enough for a weather report
    if (GVariant* r = call(g, c, client, ci, "Start", nullptr, nullptr)) {
      g.variantUnref(r);
      auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
      // stopping is looked at between rounds only. A halt therefore waits out the bus calls in
      // progress, each with a timeout of 5 s, and the 200 ms sleep, then the Stop call.
      while (!s.stopping && std::chrono::steady_clock::now() < until) {
        GVariant* v = property(g, c, client, ci, "Location");
        // A failed read is treated like "/", the path GeoClue gives while it has no location yet,
        // so both lead to another try. The first real path ends the loop, even when its
        // coordinates turn out invalid.
        std::string loc = v && g.variantIsOfType(v, G_VARIANT_TYPE_OBJECT_PATH) ? g.variantGetString(v, nullptr) : "/";
        if (v) g.variantUnref(v);
        if (loc != "/") {
          double lat = doubleProperty(g, c, loc, "Latitude"), lon = doubleProperty(g, c, loc, "Longitude");
          if (valid(lat, lon)) {
            s.found(lat, lon);
            ok = true;
          }
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
      }
      if (GVariant* r = call(g, c, client, ci, "Stop", nullptr, nullptr)) g.variantUnref(r);
    }
  }
  g.objectUnref(c);
  if (!ok) s.status = LocationServiceStatus::Failed;
}
}  // namespace

bool Location::isEnabledByUser() { return Settings::getBool("location_enabled", true); }

void Location::start() {
  State& s = state();
  if (s.status == LocationServiceStatus::Initializing) return;
  // A worker that has finished by itself is still joinable, and assigning a new thread over it
  // below would end the program, so it is joined here first.
  s.halt();
  if (!Permissions::hasUserAuthorizedPermission(kPermission)) {
    s.status = LocationServiceStatus::Failed;
    return;
  }
  double lat = 0, lon = 0;
  if (fromSettings(lat, lon)) {
    s.found(lat, lon);
    return;
  }
  if (!Settings::getBool("location_geoclue", true)) {
    s.status = LocationServiceStatus::Failed;
    return;
  }
  // Set before the thread exists: set afterwards, it could overwrite the Running or Failed of a
  // worker that ended quickly.
  s.status = LocationServiceStatus::Initializing;
  double wait = Settings::getDouble("location_timeout", 20);
  s.worker = std::thread([&s, wait] { askGeoClue(s, wait); });
}

void Location::stop() {
  State& s = state();
  s.halt();
  // Comes after the join because a worker that is cut short writes Failed on its way out, which
  // would replace Stopped.
  s.status = LocationServiceStatus::Stopped;
}

LocationServiceStatus Location::status() { return state().status; }

LocationInfo Location::lastData() {
  State& s = state();
  std::lock_guard<std::mutex> g(s.lock);
  return s.position;
}
