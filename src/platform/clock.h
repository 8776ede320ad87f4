// The calendar clock: local date and time for everything that reads the date (daily reward,
// reminders, weather). The wall clock by default; tests and the console set or advance it.
#pragma once
#include <chrono>
#include <optional>
#include <string>

class Clock {
 public:
  using TimePoint = std::chrono::system_clock::time_point;

  static TimePoint now();
  // From here on the clock stands at t and moves only with advance() (tests stay exact).
  static void set(TimePoint t);
  // Moves the clock on (or back, when negative); on the wall clock it keeps running from there.
  static void advance(std::chrono::seconds by);
  // Back to the wall clock.
  static void reset();
  static bool isSet();

  // ISO 8601 local time with its offset, to the second: "2026-03-01T18:30:05+01:00".
  static std::string format(TimePoint t);
  static std::string nowText() { return format(now()); }
  // Reads ISO 8601 date-times: "YYYY-MM-DDTHH:MM[:SS[.fff]]" with "Z", "+HH:MM", "+HHMM" or
  // "+HH" or no offset (then local time); a space may stand for the "T". Nothing else parses.
  static std::optional<TimePoint> parse(const std::string& text);
  // The local time zone's offset from UTC at t, in seconds (east positive).
  static int utcOffsetSeconds(TimePoint t);
};
