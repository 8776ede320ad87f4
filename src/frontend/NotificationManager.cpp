// Reminder channel, texts and fire time.
#include "frontend/NotificationManager.h"

#include <chrono>
#include <random>

#include "platform/clock.h"
#include "platform/notifications.h"

namespace {
// Registers a high-importance channel on start, then schedules one reminder 720 minutes ahead,
// whose title and text come as a pair from a small table.
struct ReminderText {
  const char* title;
  const char* text;
};
const ReminderText kTexts[3] = {
    {"\u263A Hurry Up \u263A", "Your Oil Train is waiting for you! \u263A\u263A\u263A"},
    {"\u263A New Levels Added \u263A", "Rerizuv izi Zuvizo! \u263A\u263A\u263A"},
    {"\u263A Train is Leaving Station \u263A", "Hurry Up!! \u263A\u263A\u263A"},
};
}  // namespace

void NotificationManager::Start() {
  Notifications::registerChannel({"channel_id", "Default Channel", "Generic notifications", Importance::High});
  // Static, so the generator is seeded once and later starts continue its sequence.
  static std::mt19937 rng{std::random_device{}()};
  // Both bounds are inclusive: 0 to 2 must match the three entries of kTexts.
  const ReminderText& t = kTexts[std::uniform_int_distribution<int>(0, 2)(rng)];
  Notifications::schedule("channel_id", t.title, t.text, Clock::now() + std::chrono::minutes(720));
}

void NotificationManager::describe(Describe<NotificationManager>&) {}
