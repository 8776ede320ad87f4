// Reminders: the channel and texts the menu schedules, the fire time on the calendar clock, the
// hand-over to a timer program by argument list, delivery to a notification service on a
// private session bus started here, and the setting that turns reminders off.
#include <gio/gio.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "platform/clock.h"
#include "platform/gio_library.h"
#include "platform/notifications.h"
#include "platform/settings.h"
#include "support/game_fixture.h"

// Follows a reminder from the menu that schedules it to the notification service that shows it.
// Time comes from a settable clock, the timer program is a small script that records its
// arguments, and the service runs on a thread of the test behind its own bus daemon. Tests point
// DBUS_SESSION_BUS_ADDRESS at that daemon, and both the game and the programs started from here
// find the bus through it. The script's exit status decides the route: 0 means the timer took the
// reminder, 1 leaves it to the running game.
extern char** environ;

namespace {
using std::chrono::hours;
// An evening hour, so that twelve hours ahead is 06:30 on the following day and the date has to
// change too.
const Clock::TimePoint kNow{std::chrono::seconds(1772389800)};  // 2026-03-01T18:30:00Z

// One Notify call as the service received it; urgency stays -1 if the caller sent no such hint.
struct Received {
  std::string app, icon, title, text, desktopEntry;
  int urgency = -1;
};

// A private `dbus-daemon --session` and a notification service on it that records each Notify.
class PrivateBus {
 public:
  // Starts the daemon, reads its address from a pipe, then starts the service thread and waits for
  // it. Any failure returns early or runs out the wait, which leaves ready() false for the test to
  // assert on.
  PrivateBus() {
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The daemon prints its address to standard output, which becomes the write end of the pipe.
    posix_spawn_file_actions_adddup2(&fa, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    std::vector<std::string> args = {"dbus-daemon", "--session", "--nofork", "--print-address=1"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Zero marks that there is no daemon, so the read below and the kill in the destructor are
    // both skipped.
    if (posix_spawnp(&daemon_, "dbus-daemon", &fa, nullptr, argv.data(), environ) != 0) daemon_ = 0;
    posix_spawn_file_actions_destroy(&fa);
    // The parent must drop its copy of the write end; otherwise a daemon that died before printing
    // would leave the read below waiting for ever instead of reaching end of file.
    close(out[1]);
    // Reads one byte at a time up to the newline, as the daemon keeps running and its output may
    // not end.
    char c;
    while (daemon_ && read(out[0], &c, 1) == 1 && c != '\n') address_ += c;
    close(out[0]);
    if (address_.empty()) return;
    server_ = std::thread([this] { serve(); });
    std::unique_lock<std::mutex> l(m_);
    // Waits at most 500 times 10 ms, about five seconds. The lock is released during each sleep so
    // that the service thread can set ready_.
    for (int i = 0; i < 500 && !ready_; ++i) {
      l.unlock();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      l.lock();
    }
  }
  ~PrivateBus() {
    // The flag goes up before the wakeup: the service thread sits in a blocking iteration and
    // looks at the flag only once that returns.
    stop_ = true;
    if (ctx_) g_main_context_wakeup(ctx_);
    // Joined before the daemon is stopped, so that serve() closes its connection while the bus
    // still runs.
    if (server_.joinable()) server_.join();
    if (daemon_ > 0) {
      kill(daemon_, SIGTERM);
      // Collects the exit status, so no zombie process is left behind.
      waitpid(daemon_, nullptr, 0);
    }
  }
  bool ready() {
    std::lock_guard<std::mutex> l(m_);
    return ready_;
  }
  const std::string& address() const { return address_; }
  std::vector<Received> received() {
    std::lock_guard<std::mutex> l(m_);
    return got_;
  }

 private:
  // Runs on the service thread for each call to the registered object; self is the PrivateBus
  // handed over at registration. Calls other than Notify get an error reply, so the caller is not
  // left waiting.
  static void onCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                     GVariant* params, GDBusMethodInvocation* inv, gpointer self) {
    auto* bus = static_cast<PrivateBus*>(self);
    if (std::string(method) != "Notify") {
      g_dbus_method_invocation_return_dbus_error(inv, "org.freedesktop.DBus.Error.UnknownMethod", "only Notify");
      return;
    }
    const gchar *app, *icon, *title, *text;
    guint32 replaces;
    GVariant *actions, *hints;
    gint32 timeout;
    // The strings are borrowed from params and are copied into Received below, whereas actions and
    // hints come with references of their own that have to be released.
    g_variant_get(params, "(&su&s&s&s@as@a{sv}i)", &app, &replaces, &icon, &title, &text, &actions, &hints, &timeout);
    Received r{app, icon, title, text, "", -1};
    guchar u;
    if (g_variant_lookup(hints, "urgency", "y", &u)) r.urgency = u;
    const gchar* entry;
    // The entry is borrowed from hints, so it must be copied before hints is released.
    if (g_variant_lookup(hints, "desktop-entry", "&s", &entry)) r.desktopEntry = entry;
    g_variant_unref(actions);
    g_variant_unref(hints);
    {
      std::lock_guard<std::mutex> l(bus->m_);
      bus->got_.push_back(r);
    }
    // Notify answers with an id for the notification; the number received so far serves, so the
    // first gets 1.
    g_dbus_method_invocation_return_value(inv, g_variant_new("(u)", guint32(bus->got_.size())));
  }

  // Body of the service thread: connects, offers the Notify method, claims the service's name and
  // then handles calls until stop_ is set.
  void serve() {
    ctx_ = g_main_context_new();
    // GDBus delivers calls to the context that is the thread's default when the object is
    // registered, so this has to come first for onCall to run in the loop below.
    g_main_context_push_thread_default(ctx_);
    GError* err = nullptr;
    GDBusConnection* c = g_dbus_connection_new_for_address_sync(
        address_.c_str(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &err);
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(
        "<node><interface name='org.freedesktop.Notifications'><method name='Notify'>"
        "<arg type='s' direction='in'/><arg type='u' direction='in'/><arg type='s' direction='in'/>"
        "<arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='as' direction='in'/>"
        "<arg type='a{sv}' direction='in'/><arg type='i' direction='in'/><arg type='u' direction='out'/>"
        "</method></interface></node>",
        nullptr);
    static const GDBusInterfaceVTable vtable = {onCall, nullptr, nullptr, {}};
    // The object is registered before the name is requested, so a client that finds the name also
    // finds the method behind it.
    if (c && node) {
      g_dbus_connection_register_object(c, "/org/freedesktop/Notifications", node->interfaces[0], &vtable, this,
                                        nullptr, nullptr);
      GVariant* r = g_dbus_connection_call_sync(c, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "RequestName",
                                                g_variant_new("(su)", "org.freedesktop.Notifications", 4u),
                                                G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
      if (r) {
        g_variant_unref(r);
        std::lock_guard<std::mutex> l(m_);
        // Set only after the bus has answered the name request; tests start sending once they see
        // it.
        ready_ = true;
      }
    }
    // Without a connection the thread still enters the loop and idles until the destructor stops
    // it, while ready_ stays false.
    if (err) g_error_free(err);
    while (!stop_) g_main_context_iteration(ctx_, TRUE);
    if (node) g_dbus_node_info_unref(node);
    if (c) {
      g_dbus_connection_close_sync(c, nullptr, nullptr);
      g_object_unref(c);
    }
    g_main_context_pop_thread_default(ctx_);
    g_main_context_unref(ctx_);
  }

  pid_t daemon_ = 0;
  std::string address_;
  std::thread server_;
  std::atomic<bool> stop_{false};
  // Created on the service thread but woken from the destructor's thread, hence atomic.
  std::atomic<GMainContext*> ctx_{nullptr};
  // Guards ready_ and got_, which the service thread writes and the test thread reads.
  std::mutex m_;
  bool ready_ = false;
  std::vector<Received> got_;
};

// Runs a program by argument list with the environment given; returns its exit status.
int runProgram(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int st = 0;
  waitpid(pid, &st, 0);
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// A file that does not exist gives an empty list, which settle() relies on while the script has
// not written yet.
std::vector<std::string> lines(const std::string& file) {
  std::ifstream in(file);
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// Keeps a temporary directory for the scripts and their output, and puts the session bus address
// back as it was after each test.
class ReminderTest : public GameTest {
 protected:
  void SetUp() override {
    Clock::set(kNow);
    dir_ = freshTempDir("reminders");
    const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // Remembers whether the variable was set at all, so that TearDown can tell an unset one from
    // an empty one. The value is copied, since a later setenv may invalidate the pointer.
    hadBus_ = old != nullptr;
    if (old) oldBus_ = old;
  }
  void TearDown() override {
    GameTest::TearDown();
    if (hadBus_) setenv("DBUS_SESSION_BUS_ADDRESS", oldBus_.c_str(), 1);
    else unsetenv("DBUS_SESSION_BUS_ADDRESS");
    std::filesystem::remove_all(dir_);
  }
  // A timer program that writes each argument it gets on a line of `argsFile`, then exits with `status`.
  std::string fakeTimer(int status) {
    std::string prog = dir_ + "/timer" + std::to_string(status);
    std::ofstream(prog) << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> " << argsFile() << "\nexit " << status << "\n";
    std::filesystem::permissions(prog, std::filesystem::perms::owner_all);
    return prog;
  }
  std::string argsFile() const { return dir_ + "/args.txt"; }
  void openMenu() {
    ok("load Menu");
    ok("frames 2");
  }
  // Steps frames until the timer program has been reaped (its exit is read once a frame).
  void settle() {
    for (int i = 0; i < 300; ++i) {
      ok("frames 1");
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      if (lines(argsFile()).size() > 0 && i > 10) break;
    }
    ok("frames 2");
  }
  std::string dir_, oldBus_;
  bool hadBus_ = false;
};

TEST_F(ReminderTest, TheMenuHandsAReminderTwelveHoursAheadToTheTimerAndItReachesTheBus) {
  PrivateBus bus;
  ASSERT_TRUE(bus.ready()) << "dbus-daemon --session could not be started";
  setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
  // Starts away from the menu, so that openMenu() is the first opening and exactly one reminder is
  // expected.
  startGame("ModeSelection");
  // A headless run does not hand reminders to the desktop unless this is on.
  Settings::set("reminders_desktop", "on");
  Settings::set("reminders_timer_program", fakeTimer(0));
  openMenu();
  settle();

  const NotificationChannel* ch = Notifications::channel("channel_id");
  ASSERT_NE(ch, nullptr);
  EXPECT_EQ(ch->name, "Default Channel");
  EXPECT_EQ(ch->description, "Generic notifications");
  EXPECT_EQ(ch->importance, Importance::High);
  ASSERT_EQ(Notifications::scheduled().size(), 1u);
  const ScheduledNotification n = Notifications::scheduled()[0];
  EXPECT_EQ(n.fireTime, kNow + hours(12));
  EXPECT_EQ(cmd("reminders"), "ok 1; channel_id | " + n.title + " | " + n.text + " | " + Clock::format(kNow + hours(12)));

  // The timer program got the texts as single arguments, smileys and all, after "--".
  auto args = lines(argsFile());
  std::vector<std::string> expected = {"--user", "--quiet", "--collect"};
  ASSERT_GE(args.size(), 14u);
  EXPECT_EQ(std::vector<std::string>(args.begin(), args.begin() + 3), expected);
  EXPECT_EQ(args[3].rfind("--unit=railhaul-reminder-", 0), 0u);
  // Twelve hours after kNow, written in UTC so that the local time zone plays no part.
  EXPECT_EQ(args[4], "--on-calendar=2026-03-02 06:30:00 UTC");
  auto dash = std::find(args.begin(), args.end(), "--");
  ASSERT_NE(dash, args.end());
  // Everything after the separator is the command to run when due: the program first, then its own
  // arguments.
  std::vector<std::string> run(dash + 1, args.end());
  ASSERT_GE(run.size(), 7u);
  EXPECT_EQ(std::vector<std::string>(run.begin() + 1, run.begin() + 7),
            (std::vector<std::string>{"--deliver-reminder", "--title", n.title, "--text", n.text, "--importance"}));
  EXPECT_TRUE(bus.received().empty()) << "nothing shows before the timer fires";

  // What the timer runs when it is due: the game's own entry point shows it on the bus.
  std::vector<std::string> deliver = {RAILHAUL_BINARY};
  // The first element is dropped because here the program is the test itself; the game binary
  // takes its place with the arguments unchanged.
  deliver.insert(deliver.end(), run.begin() + 1, run.end());
  // Waits for the program to end, so the notification has arrived by the time the list is read.
  EXPECT_EQ(runProgram(deliver), 0);
  auto got = bus.received();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].app, "Railhaul");
  EXPECT_EQ(got[0].icon, "railhaul");
  EXPECT_EQ(got[0].desktopEntry, "org.railhaul.game");
  EXPECT_EQ(got[0].title, n.title);
  EXPECT_EQ(got[0].text, n.text);
  EXPECT_EQ(got[0].urgency, 1);
}

// The bus library is opened when a reminder is first shown: one that cannot be loaded, or lacks a
// function the delivery uses, makes the delivery fail with why; the next one delivers again.
TEST_F(ReminderTest, WithoutAWorkingBusLibraryADeliveryFailsWithTheReason) {
  PrivateBus bus;
  ASSERT_TRUE(bus.ready());
  setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
  // Two ways to fail: a file that cannot be loaded, where the reason names the file, and a real
  // library without the needed function, where the reason names the function.
  const struct {
    const char* file;
    const char* reason;
  } cases[] = {
      {"libno-such-bus-library.so.0", "libno-such-bus-library.so.0"},
      {"libz.so.1", "has no g_bus_get_sync"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    GioLibrary::setFile(c.file);
    std::string why = Notifications::deliver("t", "x", Importance::High);
    EXPECT_NE(why.find("bus library"), std::string::npos) << why;
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    EXPECT_TRUE(bus.received().empty());
  }
  // Naming the proper library again must be enough to recover; an earlier failure may not stick.
  // It also leaves the setting right for later tests.
  GioLibrary::setFile("libgio-2.0.so.0");
  EXPECT_EQ(Notifications::deliver("t", "x", Importance::High), "");
  ASSERT_EQ(bus.received().size(), 1u);
  EXPECT_EQ(bus.received()[0].title, "t");
}

TEST_F(ReminderTest, WithoutAServiceManagerTheRunningGameShowsTheReminderWhenItFallsDue) {
  PrivateBus bus;
  ASSERT_TRUE(bus.ready());
  setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
  startGame("ModeSelection");
  Settings::set("reminders_desktop", "on");
  // The script still records its arguments but exits with 1, so the game knows the timer did not
  // take the reminder and keeps it.
  Settings::set("reminders_timer_program", fakeTimer(1));
  openMenu();
  settle();
  EXPECT_TRUE(bus.received().empty());
  // One second short of the fire time nothing may show; the next second makes it due exactly.
  Clock::advance(hours(12) - std::chrono::seconds(1));
  ok("frames 2");
  EXPECT_TRUE(bus.received().empty());
  Clock::advance(std::chrono::seconds(1));
  ok("frames 2");
  auto got = bus.received();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].title, Notifications::scheduled()[0].title);
}

TEST_F(ReminderTest, EveryOpeningAddsOneAndAllThreeTextsComeUp) {
  startGame("ModeSelection");
  Settings::set("reminders_timer_program", fakeTimer(0));  // headless: must not be run
  openMenu();
  Clock::advance(hours(1));
  openMenu();
  const auto& s = Notifications::scheduled();
  ASSERT_EQ(s.size(), 2u);
  // The clock moved on one hour between the openings, so the first reminder has 11 hours left and
  // the second the full 12.
  EXPECT_EQ(s[0].fireTime - Clock::now(), hours(11));
  EXPECT_EQ(s[1].fireTime - Clock::now(), hours(12));
  const std::set<std::pair<std::string, std::string>> pairs = {
      {"\u263A Hurry Up \u263A", "Your Oil Train is waiting for you! \u263A\u263A\u263A"},
      {"\u263A New Levels Added \u263A", "Rerizuv izi Zuvizo! \u263A\u263A\u263A"},
      {"\u263A Train is Leaving Station \u263A", "Hurry Up!! \u263A\u263A\u263A"},
  };
  // With the two above this makes 62 openings, enough for all three texts to turn up; the list is
  // read again through the same reference.
  for (int i = 0; i < 60; ++i) openMenu();
  std::set<std::pair<std::string, std::string>> seen;
  for (const auto& n : s) {
    EXPECT_EQ(pairs.count({n.title, n.text}), 1u) << n.title;
    seen.insert({n.title, n.text});
  }
  EXPECT_EQ(seen, pairs);
  ok("frames 5");
  // The script creates this file as soon as it runs, so its absence shows that it was never
  // started.
  EXPECT_FALSE(std::filesystem::exists(argsFile())) << "a headless run handed a reminder to the service manager";
}

TEST_F(ReminderTest, TheSettingTurnsRemindersOff) {
  PrivateBus bus;
  ASSERT_TRUE(bus.ready());
  setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
  startGame("ModeSelection");
  Settings::set("reminders_desktop", "on");
  Settings::set("reminders_timer_program", fakeTimer(0));
  // Turned off before the menu opens, so nothing is scheduled and the timer program is not called.
  Settings::set("reminders_enabled", "false");
  openMenu();
  ok("frames 5");
  EXPECT_TRUE(Notifications::scheduled().empty());
  EXPECT_EQ(cmd("reminders"), "ok 0");
  EXPECT_FALSE(std::filesystem::exists(argsFile()));
  // A reminder scheduled before the player turned them off does not show either.
  std::string settings = dir_ + "/off.toml";
  std::ofstream(settings) << "reminders_enabled = false\n";
  // The delivery is a separate process and does not see values set in this one, so it gets a
  // settings file of its own. It exits with 0: showing nothing is the wanted result here, not a
  // failure.
  EXPECT_EQ(runProgram({RAILHAUL_BINARY, "--deliver-reminder", "--title", "t", "--text", "x", "--settings", settings}), 0);
  EXPECT_TRUE(bus.received().empty());
  // Nor does one that the running game keeps itself (no service manager took it).
  Settings::set("reminders_enabled", "true");
  Settings::set("reminders_timer_program", fakeTimer(1));
  openMenu();
  settle();
  // Confirms that the reminder is really waiting in the game before the setting goes off;
  // otherwise the silence below would prove nothing.
  ASSERT_EQ(Notifications::scheduled().size(), 1u);
  Settings::set("reminders_enabled", "false");
  // An hour past the fire time, so only the setting can hold the reminder back.
  Clock::advance(hours(13));
  ok("frames 2");
  EXPECT_TRUE(bus.received().empty());
}
}  // namespace
