// The reminder side of the app: the `--deliver-reminder` entry point and the console's
// `reminders` command.
#pragma once
#include "app/options.h"

// Shows the reminder of the command line now, unless the player turned reminders off since it
// was scheduled. Returns the process status.
int deliverReminder(const AppOptions& options);
void addReminderCommands();
