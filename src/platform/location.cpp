// Position from the settings, else from GeoClue2 on a worker thread.
#include "platform/location.h"

#include <gio/gio.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <string>
#include <thread>

#include "platform/log.h"
#include "platform/settings.h"
#include "platform/system.h"

namespace {
constexpr const char* kBus = "org.freedesktop.GeoClue2";
constexpr int kCallTimeoutMs = 5000;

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

GVariant* call(GDBusConnection* c, const std::string& path, const char* iface, const char* method, GVariant* args,
               const GVariantType* reply) {
  GError* err = nullptr;
  GVariant* r = g_dbus_connection_call_sync(c, kBus, path.c_str(), iface, method, args, reply, G_DBUS_CALL_FLAGS_NONE,
                                            kCallTimeoutMs, nullptr, &err);
  if (!r) {
    LOG_INFO("location service: {} failed: {}", method, err ? err->message : "unknown error");
    if (err) g_error_free(err);
  }
  return r;
}

GVariant* property(GDBusConnection* c, const std::string& path, const char* iface, const char* name) {
  GVariant* r = call(c, path, "org.freedesktop.DBus.Properties", "Get", g_variant_new("(ss)", iface, name),
                     G_VARIANT_TYPE("(v)"));
  if (!r) return nullptr;
  GVariant* v = nullptr;
  g_variant_get(r, "(v)", &v);
  g_variant_unref(r);
  return v;
}

double doubleProperty(GDBusConnection* c, const std::string& path, const char* name) {
  GVariant* v = property(c, path, "org.freedesktop.GeoClue2.Location", name);
  double d = v && g_variant_is_of_type(v, G_VARIANT_TYPE_DOUBLE) ? g_variant_get_double(v) : NAN;
  if (v) g_variant_unref(v);
  return d;
}

// One GeoClue2 session: a client, city accuracy, start, and the first location it reports.
void askGeoClue(State& s, double waitSeconds) {
  GError* err = nullptr;
  GDBusConnection* c = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, &err);
  if (!c) {
    LOG_INFO("location service: no system bus ({})", err ? err->message : "unknown error");
    if (err) g_error_free(err);
    s.status = LocationServiceStatus::Failed;
    return;
  }
  std::string client;
  if (GVariant* r = call(c, "/org/freedesktop/GeoClue2/Manager", "org.freedesktop.GeoClue2.Manager", "GetClient",
                         nullptr, G_VARIANT_TYPE("(o)"))) {
    const char* p = nullptr;
    g_variant_get(r, "(&o)", &p);
    client = p;
    g_variant_unref(r);
  }
  bool ok = false;
  if (!client.empty()) {
    const char* ci = "org.freedesktop.GeoClue2.Client";
    auto set = [&](const char* name, GVariant* value) {
      if (GVariant* r = call(c, client, "org.freedesktop.DBus.Properties", "Set", g_variant_new("(ssv)", ci, name, value),
                             nullptr))
        g_variant_unref(r);
    };
    set("DesktopId", g_variant_new_string("railhaul"));
    set("RequestedAccuracyLevel", g_variant_new_uint32(4));  // city: enough for a weather report
    if (GVariant* r = call(c, client, ci, "Start", nullptr, nullptr)) {
      g_variant_unref(r);
      auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
      while (!s.stopping && std::chrono::steady_clock::now() < until) {
        GVariant* v = property(c, client, ci, "Location");
        std::string loc = v && g_variant_is_of_type(v, G_VARIANT_TYPE_OBJECT_PATH) ? g_variant_get_string(v, nullptr) : "/";
        if (v) g_variant_unref(v);
        if (loc != "/") {
          double lat = doubleProperty(c, loc, "Latitude"), lon = doubleProperty(c, loc, "Longitude");
          if (valid(lat, lon)) {
            s.found(lat, lon);
            ok = true;
          }
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
      }
      if (GVariant* r = call(c, client, ci, "Stop", nullptr, nullptr)) g_variant_unref(r);
    }
  }
  g_object_unref(c);
  if (!ok) s.status = LocationServiceStatus::Failed;
}
}  // namespace

bool Location::isEnabledByUser() { return Settings::getBool("location_enabled", true); }

void Location::start() {
  State& s = state();
  if (s.status == LocationServiceStatus::Initializing) return;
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
  s.status = LocationServiceStatus::Initializing;
  double wait = Settings::getDouble("location_timeout", 20);
  s.worker = std::thread([&s, wait] { askGeoClue(s, wait); });
}

void Location::stop() {
  State& s = state();
  s.halt();
  s.status = LocationServiceStatus::Stopped;
}

LocationServiceStatus Location::status() { return state().status; }

LocationInfo Location::lastData() {
  State& s = state();
  std::lock_guard<std::mutex> g(s.lock);
  return s.position;
}
