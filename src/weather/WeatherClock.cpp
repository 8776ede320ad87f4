// The weather report's clock.
#include "weather/WeatherClock.h"

namespace {
// An optional replacement for the system clock; while empty, now() returns std::time.
std::function<std::time_t()> gClock;
}

std::time_t WeatherClock::now() { return gClock ? gClock() : std::time(nullptr); }
void WeatherClock::set(std::function<std::time_t()> clock) { gClock = std::move(clock); }
