// The wall clock the weather report reads: the request's validity time and today's date.
// Tests set a fixed time.
#pragma once
#include <ctime>
#include <functional>

namespace WeatherClock {
std::time_t now();
void set(std::function<std::time_t()> clock);  // empty: the system clock again
}  // namespace WeatherClock
