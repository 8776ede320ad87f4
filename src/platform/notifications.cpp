// Notifications over GIO's D-Bus client (opened when first used) and transient timers of the user's service manager.
#include "platform/notifications.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>

#include "platform/engine.h"
#include "platform/gio_library.h"
#include "platform/log.h"
#include "platform/settings.h"

// Keeps a list of the reminders scheduled in this run and gets them shown, either through a timer
// program or from the running game. A scheduled reminder is recorded, then a child process is
// started to set up the timer; the per-frame system collects that child's exit status and moves
// the reminder to a pending list when it failed. Pending reminders go out over the session bus
// once their time has come. The methods share the file-level variables below, with no lock around
// them. Installing the system clears the channels, so they must be registered after it and before
// anything is scheduled.
extern char** environ;

namespace {
// Keyed by channel id. Map nodes stay in place, so a pointer handed out by channel() survives
// later registrations, until reset() clears the map.
std::map<std::string, NotificationChannel> gChannels;
std::vector<ScheduledNotification> gScheduled;
std::string gExecutable = "railhaul";
std::vector<std::string> gExecutableArgs;  // the run's own data folder and settings file
// Decides the "auto" mode of `reminders_desktop`.
bool gWindowed = false;

// Notifications the game shows itself when they fall due (no service manager took them).
std::vector<std::pair<ScheduledNotification, Importance>> gPendingHere;
// Each child is kept with its reminder, so that a failed exit can still queue the reminder here.
std::vector<std::pair<pid_t, ScheduledNotification>> gTimerChildren;
// These two flags limit each kind of warning to one log line until reset() clears them.
bool gNoManagerLogged = false;
bool gNoDeliveryLogged = false;

// Any value other than "on" or "off" counts as "auto" and follows the windowed flag.
bool desktopWanted() {
  std::string mode = Settings::get("reminders_desktop", "auto");
  if (mode == "on") return true;
  if (mode == "off") return false;
  return gWindowed;
}

// The session bus address, without ever starting a bus (GLib would autolaunch one).
std::string sessionBusAddress() {
  // A variable that is set but empty counts as unset.
  if (const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS"); a && *a) return a;
  if (const char* rt = std::getenv("XDG_RUNTIME_DIR"); rt && *rt) {
    // With XDG_RUNTIME_DIR=/run/user/1000 and the socket present this gives
    // "unix:path=/run/user/1000/bus". The error_code overload makes a failed lookup count as no
    // bus instead of throwing.
    std::string path = std::string(rt) + "/bus";
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) return "unix:path=" + path;
  }
  return "";
}

// Writes the time in UTC and says so, so that the timer does not depend on the local time zone.
// Fractions of a second are cut off: 1700000000.9 seconds after the epoch becomes "2023-11-14
// 22:13:20 UTC".
std::string utcCalendar(Clock::TimePoint t) {
  std::time_t tt = std::time_t(std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count());
  std::tm u{};
  gmtime_r(&tt, &u);
  char buf[64];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S UTC", &u);
  return buf;
}

void noDelivery(const std::string& why) {
  if (gNoDeliveryLogged) return;
  gNoDeliveryLogged = true;
  LOG_WARN("reminders cannot be delivered on this desktop ({}); the game goes on without them", why);
}

// Starts the timer program by exec with an argument list; no shell reads the texts.
bool startTimer(const ScheduledNotification& n, Importance imp) {
  // Two reminders due in the same second need different unit names. The process id separates runs
  // and the serial separates reminders within a run: "railhaul-reminder-1700000000-4242-0", then
  // "...-4242-1".
  static std::atomic<int> serial{0};
  auto stamp = std::chrono::duration_cast<std::chrono::seconds>(n.fireTime.time_since_epoch()).count();
  std::string unit = "railhaul-reminder-" + std::to_string(stamp) + "-" + std::to_string(getpid()) + "-" +
                     std::to_string(serial++);
  // argv points into these strings, so args must stay alive and unchanged until the spawn call has
  // returned.
  std::vector<std::string> args = Notifications::timerCommand(n, imp, unit);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // The child gets no input and its normal output is dropped; its error stream is still the game's
  // own.
  posix_spawn_file_actions_addopen(&fa, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  // Looks the program up in PATH. The error comes back as the return value, not through errno.
  int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return false;
  // The child has only been started here. Whether the timer was accepted is known from its exit
  // status, which lateUpdate() reads.
  gTimerChildren.push_back({pid, n});
  return true;
}

class NotificationSystem : public System {
 public:
  const char* name() const override { return "notifications"; }
  // Finished children are handled before the pending list, so a reminder whose timer failed and
  // which is already due goes out in the same frame.
  void lateUpdate() override {
    for (auto it = gTimerChildren.begin(); it != gTimerChildren.end();) {
      int status = 0;
      // WNOHANG keeps the frame from waiting: 0 means the child still runs. A result of -1 falls
      // through and is treated as a failure.
      pid_t r = waitpid(it->first, &status, WNOHANG);
      if (r == 0) {
        ++it;
        continue;
      }
      bool ok = r == it->first && WIFEXITED(status) && WEXITSTATUS(status) == 0;
      if (ok) {
        LOG_INFO("reminder '{}' handed to the user's service manager for {}", it->second.title,
                 Clock::format(it->second.fireTime));
      } else {
        if (!gNoManagerLogged) {
          gNoManagerLogged = true;
          LOG_WARN("the user's service manager did not take the reminder; it shows only if the game still runs then");
        }
        if (sessionBusAddress().empty()) noDelivery("no session bus and no user service manager");
        // The importance is looked up again because only the reminder was kept with the child; a
        // channel that is gone by now gives Default.
        const NotificationChannel* c = Notifications::channel(it->second.channel);
        gPendingHere.push_back({it->second, c ? c->importance : Importance::Default});
      }
      it = gTimerChildren.erase(it);
    }
    if (gPendingHere.empty()) return;
    auto now = Clock::now();
    // As the timer's delivery does, a reminder falls due silently once the player turned them off.
    const bool wanted = Settings::getBool("reminders_enabled", true);
    for (auto it = gPendingHere.begin(); it != gPendingHere.end();) {
      if (it->first.fireTime > now) {
        ++it;
        continue;
      }
      if (!wanted) {
        it = gPendingHere.erase(it);
        continue;
      }
      // The entry is erased whether or not delivery worked, so a failed reminder is not tried
      // again every frame.
      if (auto err = Notifications::deliver(it->first.title, it->first.text, it->second); !err.empty())
        noDelivery(err);
      it = gPendingHere.erase(it);
    }
  }
};
}  // namespace

void Notifications::registerChannel(const NotificationChannel& c) { gChannels[c.id] = c; }

const NotificationChannel* Notifications::channel(const std::string& id) {
  auto it = gChannels.find(id);
  return it == gChannels.end() ? nullptr : &it->second;
}

const std::vector<ScheduledNotification>& Notifications::scheduled() { return gScheduled; }

// Also lets the one-time warnings appear again. The executable, its arguments and the windowed
// flag keep their values.
void Notifications::reset() {
  gChannels.clear();
  gScheduled.clear();
  gPendingHere.clear();
  gNoManagerLogged = gNoDeliveryLogged = false;
  // Timer programs still running are left to finish; their exit is not waited for.
  gTimerChildren.clear();
}

void Notifications::setExecutable(const std::string& path) { gExecutable = path; }
void Notifications::setDesktopDefault(bool windowed) { gWindowed = windowed; }

// These words go on the timer's command line and are what parseImportance() accepts, so changing
// one changes both sides.
std::string Notifications::importanceName(Importance i) {
  switch (i) {
    case Importance::None: return "none";
    case Importance::Low: return "low";
    case Importance::Default: return "default";
    case Importance::High: return "high";
  }
  return "default";
}

// Compares with importanceName(), so the two cannot drift apart. The match is case-sensitive, and
// `out` is left untouched when nothing matches.
bool Notifications::parseImportance(const std::string& s, Importance& out) {
  for (Importance i : {Importance::None, Importance::Low, Importance::Default, Importance::High})
    if (s == importanceName(i)) {
      out = i;
      return true;
    }
  return false;
}

// True means the reminder was recorded, not that it will be seen: headless runs and channels of
// importance None also return true.
bool Notifications::schedule(const std::string& channelId, const std::string& title, const std::string& text,
                             Clock::TimePoint fireTime) {
  const NotificationChannel* c = channel(channelId);
  if (!c) {
    LOG_WARN("notification '{}' names no registered channel '{}'; it is not scheduled", title, channelId);
    return false;
  }
  if (!Settings::getBool("reminders_enabled", true)) return false;
  ScheduledNotification n{channelId, title, text, fireTime};
  // Recorded before the desktop check, so that scheduled() lists it whatever happens next.
  gScheduled.push_back(n);
  if (!desktopWanted() || c->importance == Importance::None) return true;
  if (startTimer(n, c->importance)) return true;
  // No service manager program at all: the game shows it itself if it still runs then.
  if (!gNoManagerLogged) {
    gNoManagerLogged = true;
    LOG_WARN("no user service manager ({} cannot be started); reminders show only while the game runs",
             Settings::get("reminders_timer_program", "systemd-run"));
  }
  gPendingHere.push_back({n, c->importance});
  if (sessionBusAddress().empty()) noDelivery("no session bus");
  return true;
}

// What stands before "--" is for the timer program, what follows is the command it runs later.
// Each text is an argument of its own, so spaces and quotes need no escaping.
std::vector<std::string> Notifications::timerCommand(const ScheduledNotification& n, Importance importance,
                                                     const std::string& unit) {
  std::vector<std::string> cmd = {Settings::get("reminders_timer_program", "systemd-run"),
          "--user",
          "--quiet",
          "--collect",
          "--unit=" + unit,
          "--on-calendar=" + utcCalendar(n.fireTime),
          "--timer-property=AccuracySec=1s",
          "--",
          gExecutable,
          "--deliver-reminder",
          "--title",
          n.title,
          "--text",
          n.text,
          "--importance",
          importanceName(importance)};
  cmd.insert(cmd.end(), gExecutableArgs.begin(), gExecutableArgs.end());
  return cmd;
}

// Blocks the caller while it connects and waits for the answer. Importance None shows nothing and
// still returns the empty text, as success does.
std::string Notifications::deliver(const std::string& title, const std::string& text, Importance importance) {
  if (importance == Importance::None) return "";
  std::string address = sessionBusAddress();
  if (address.empty()) return "no session bus";
  std::string why;
  const GioLibrary* lib = GioLibrary::get(&why);
  if (!lib) return why;
  const GioLibrary& g = *lib;
  GError* err = nullptr;
  GDBusConnection* bus = g.connectionForAddressSync(
      address.c_str(),
      GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &err);
  if (!bus) {
    // The message is copied before the error that owns it is freed.
    std::string why = err ? err->message : "cannot connect";
    if (err) g.errorFree(err);
    return "session bus: " + why;
  }
  // Stays empty: the notification offers no buttons, but the call's signature needs the array.
  GVariantBuilder actions;
  g.builderInit(&actions, GioLibrary::type("as"));
  GVariantBuilder hints;
  g.builderInit(&hints, GioLibrary::type("a{sv}"));
  // Urgency 0 low, 1 normal; "critical" would keep a game's reminder on screen until dismissed.
  g.builderAdd(&hints, "{sv}", "urgency", g.variantNewByte(importance == Importance::Low ? 0 : 1));
  g.builderAdd(&hints, "{sv}", "desktop-entry", g.variantNewString("org.railhaul.game"));
  // The 0 asks for a new notification instead of replacing one, and -1 leaves the display time to
  // the service. The wait for an answer ends after 5000 ms.
  GVariant* reply = g.callSync(
      bus, "org.freedesktop.Notifications", "/org/freedesktop/Notifications", "org.freedesktop.Notifications", "Notify",
      g.variantNew("(susssasa{sv}i)", "Railhaul", 0u, "railhaul", title.c_str(), text.c_str(), &actions, &hints, -1),
      GioLibrary::type("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &err);
  std::string result;
  if (!reply) {
    result = std::string("notification service: ") + (err ? err->message : "no answer");
    if (err) g.errorFree(err);
  } else {
    g.variantUnref(reply);
  }
  // Reached with and without a reply, so the connection is released either way.
  g.objectUnref(bus);
  return result;
}

// reset() comes first because it empties the lists that this run is about to fill.
void installNotificationSystem(bool windowed, const std::string& exePath, const std::vector<std::string>& exeArgs) {
  Notifications::reset();
  Notifications::setDesktopDefault(windowed);
  // The timer runs long after this process: it needs the program's full path.
  std::string exe = exePath;
  std::error_code ec;
  if (exe.empty() || !std::filesystem::path(exe).is_absolute()) {
    // If the link cannot be read, the path stays as it was given.
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) exe = self.string();
  }
  Notifications::setExecutable(exe);
  gExecutableArgs = exeArgs;
  Engine::addSystem(std::make_shared<NotificationSystem>());
}
