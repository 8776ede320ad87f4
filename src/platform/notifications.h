// Local notifications: channels, and notifications scheduled for a time. On a Linux desktop a
// notification is shown by the freedesktop notification service on the session bus, and one
// scheduled for later is handed to a transient timer of the user's service manager, which runs
// `railhaul --deliver-reminder ...` when it is due, so it fires after the game has closed.
// Headless runs keep to themselves unless the setting `reminders_desktop` is "on".
#pragma once
#include <string>
#include <vector>

#include "platform/clock.h"

enum class Importance { None, Low, Default, High };

struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  Importance importance = Importance::Default;
};

struct ScheduledNotification {
  std::string channel;
  std::string title;
  std::string text;
  Clock::TimePoint fireTime;
};

class Notifications {
 public:
  // Registers (or registers again, replacing) a channel.
  static void registerChannel(const NotificationChannel& channel);
  static const NotificationChannel* channel(const std::string& id);
  // Schedules a notification on a registered channel. Nothing happens while the setting
  // `reminders_enabled` is false. Returns false when it was not scheduled.
  static bool schedule(const std::string& channelId, const std::string& title, const std::string& text,
                       Clock::TimePoint fireTime);
  // What this run scheduled, whatever the backend took it.
  static const std::vector<ScheduledNotification>& scheduled();
  static void reset();

  // Shows a notification now on the session bus. Returns "" or what went wrong.
  static std::string deliver(const std::string& title, const std::string& text, Importance importance);
  // The program and arguments that hand a notification to the user's service manager.
  static std::vector<std::string> timerCommand(const ScheduledNotification& n, Importance importance,
                                               const std::string& unit);

  static std::string importanceName(Importance i);
  static bool parseImportance(const std::string& s, Importance& out);

  // The program's own path, for the command the timer runs.
  static void setExecutable(const std::string& path);
  // Whether this run hands notifications to the desktop (windowed, or the setting asks).
  static void setDesktopDefault(bool windowed);
};

// Reaps the timer programs started and shows notifications that fall due while the game runs
// where no service manager took them.
// `exeArgs` go after the delivery command (the run's --data-dir and --settings).
void installNotificationSystem(bool windowed, const std::string& exePath, const std::vector<std::string>& exeArgs);
