// The console's view of the calendar clock, so that day changes are tried without waiting.
#include "app/clock_commands.h"

#include <cmath>
#include <cstdlib>

#include "app/console.h"
#include "platform/clock.h"

void addClockCommands() {
  Console::addCommand("clock", [](Console&, const std::vector<std::string>& a) -> std::optional<std::string> {
    const std::string usage = "error usage: clock | clock set ISO-8601-TIME | clock advance HOURS | clock reset";
    if (a.size() == 1) return "ok " + Clock::nowText();
    if (a[1] == "set" && a.size() == 3) {
      auto t = Clock::parse(a[2]);
      if (!t) return "error '" + a[2] + "' is not an ISO 8601 date and time (for example 2026-03-01T18:30:00+01:00)";
      Clock::set(*t);
      return "ok " + Clock::nowText();
    }
    if (a[1] == "advance" && a.size() == 3) {
      char* end = nullptr;
      double h = std::strtod(a[2].c_str(), &end);
      // Bounded so that the seconds fit and the calendar stays in years the time functions know.
      if (!end || *end || a[2].empty() || !std::isfinite(h) || std::fabs(h) > 24.0 * 366 * 100)
        return "error usage: clock advance HOURS (a number, may be negative or fractional)";
      Clock::advance(std::chrono::seconds(std::llround(h * 3600)));
      return "ok " + Clock::nowText();
    }
    if (a[1] == "reset" && a.size() == 2) {
      Clock::reset();
      return "ok " + Clock::nowText();
    }
    return usage;
  });
}
