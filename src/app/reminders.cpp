// Delivering a scheduled reminder, and listing what this run scheduled.
#include "app/reminders.h"

#include <cstdio>

#include "app/console.h"
#include "platform/notifications.h"
#include "platform/paths.h"
#include "platform/settings.h"

// Shows one reminder from the command-line options without starting the game, and lets the console
// list the scheduled ones. deliverReminder() returns the exit status: 2 for an unknown importance,
// 1 when delivery fails, 0 when it succeeds or reminders are switched off.
int deliverReminder(const AppOptions& options) {
  Importance imp;
  if (!Notifications::parseImportance(options.reminderImportance, imp)) {
    std::fprintf(stderr, "railhaul: --importance needs none, low, default or high\n");
    return 2;
  }
  AppPaths paths = AppPaths::resolve(options.dataDir, options.exePath);
  Settings::load(paths.assetDir + "/settings.toml",
                 options.settingsFile.empty() ? paths.userSettingsFile() : options.settingsFile);
  // Needs the settings loaded just above. Without the key reminders count as enabled.
  if (!Settings::getBool("reminders_enabled", true)) return 0;
  if (auto err = Notifications::deliver(options.reminderTitle, options.reminderText, imp); !err.empty()) {
    std::fprintf(stderr, "railhaul: the reminder cannot be shown: %s\n", err.c_str());
    return 1;
  }
  return 0;
}

// Answers with the count and then one "; "-led entry per reminder, its fields split by " | "; with
// nothing scheduled that is "ok 0".
void addReminderCommands() {
  Console::addCommand("reminders", [](Console&, const std::vector<std::string>& a) -> std::optional<std::string> {
    if (a.size() != 1) return std::string("error usage: reminders");
    std::string out = "ok " + std::to_string(Notifications::scheduled().size());
    for (const auto& n : Notifications::scheduled())
      out += "; " + n.channel + " | " + n.title + " | " + n.text + " | " + Clock::format(n.fireTime);
    return out;
  });
}
