// Calendar clock: wall clock with an optional fixed point or offset; ISO 8601 text both ways.
#include "platform/clock.h"

#include <cstdio>
#include <ctime>

namespace {
// These three values are the clock's whole state, shared by all callers without a lock. While
// fixed is true, now() returns fixedAt and ignores offset; set() leaves offset as it was, and
// reset() clears both modes.
bool fixed = false;
Clock::TimePoint fixedAt;
std::chrono::seconds offset{0};

std::time_t toTimeT(Clock::TimePoint t) {
  return std::time_t(std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count());
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian), valid for all years we meet.
long long daysFromCivil(long long y, unsigned m, unsigned d) {
  // Years are counted from March, which puts the leap day last; January and February belong to the
  // year before.
  y -= m <= 2;
  // Division truncates towards zero, so negative years are shifted first: year -1 gives -400 / 400
  // = era -1, not 0.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = unsigned(y - era * 400);
  // Days since 1 March: for 1 April, (153 * 1 + 2) / 5 = 31, plus 0.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era of 400 years has 146097 days. 1970-01-01 gives era 4 and doe 135080, so 584388 + 135080
  // - 719468 = 0.
  return era * 146097 + (long long)doe - 719468;
}

// Accepts exactly n decimal digits, with no sign or space. On failure out may hold a partial
// value, so use it only after true.
bool digits(const std::string& s, size_t at, size_t n, int& out) {
  if (at + n > s.size()) return false;
  out = 0;
  for (size_t i = at; i < at + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}

// m must be 1 to 12, as it indexes the table; parse tests the month before calling this.
int daysInMonth(int y, int m) {
  static const int d[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m == 2 && leap ? 29 : d[m - 1];
}
}  // namespace

Clock::TimePoint Clock::now() {
  if (fixed) return fixedAt;
  return std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now()) + offset;
}

void Clock::set(TimePoint t) {
  fixed = true;
  fixedAt = t;
}

void Clock::advance(std::chrono::seconds by) {
  if (fixed) fixedAt += by;
  else offset += by;
}

void Clock::reset() {
  fixed = false;
  offset = std::chrono::seconds(0);
}

// Advances that cancel out, such as 60 s on and 60 s back, leave the wall clock counted as not
// set.
bool Clock::isSet() { return fixed || offset.count() != 0; }

int Clock::utcOffsetSeconds(TimePoint t) {
  std::time_t tt = toTimeT(t);
  std::tm local{};
  localtime_r(&tt, &local);
  return int(local.tm_gmtoff);
}

std::string Clock::format(TimePoint t) {
  std::time_t tt = toTimeT(t);
  std::tm local{};
  localtime_r(&tt, &local);
  long off = local.tm_gmtoff;
  char sign = off < 0 ? '-' : '+';
  // Hours and minutes are split from the magnitude, as the sign is printed apart: -12600 s gives
  // "-", 3 and 30, so "-03:30".
  if (off < 0) off = -off;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, sign, off / 3600, (off / 60) % 60);
  return buf;
}

std::optional<Clock::TimePoint> Clock::parse(const std::string& s) {
  int y, mo, d, h, mi, sec = 0;
  // The length test precedes the fixed-position reads, which go no further than index 15.
  if (!digits(s, 0, 4, y) || s.size() < 16 || s[4] != '-' || !digits(s, 5, 2, mo) || s[7] != '-' ||
      !digits(s, 8, 2, d) || (s[10] != 'T' && s[10] != 't' && s[10] != ' ') || !digits(s, 11, 2, h) ||
      s[13] != ':' || !digits(s, 14, 2, mi))
    return std::nullopt;
  size_t i = 16;
  if (i < s.size() && s[i] == ':') {
    if (!digits(s, i + 1, 2, sec)) return std::nullopt;
    i += 3;
    if (i < s.size() && (s[i] == '.' || s[i] == ',')) {
      size_t j = i + 1;
      while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
      if (j == i + 1) return std::nullopt;
      i = j;  // fractions of a second are dropped
    }
  }
  // Checks the day against its month and year: 2024-02-29 passes and 2023-02-29 fails. Hour 24 is
  // refused.
  if (mo < 1 || mo > 12 || d < 1 || d > daysInMonth(y, mo) || h > 23 || mi > 59 || sec > 60) return std::nullopt;
  if (sec == 60) sec = 59;  // a leap second reads as the second before it
  if (i == s.size()) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = sec;
    // A negative value makes mktime work out whether summer time applies on that date.
    tm.tm_isdst = -1;
    std::time_t tt = std::mktime(&tm);
    if (tt == std::time_t(-1) && !(y == 1969 && mo == 12 && d == 31)) return std::nullopt;
    return TimePoint(std::chrono::seconds(tt));
  }
  long off = 0;
  if (s[i] == 'Z' || s[i] == 'z') {
    if (i + 1 != s.size()) return std::nullopt;
  } else if (s[i] == '+' || s[i] == '-') {
    int oh, om = 0;
    size_t j = i + 1;
    if (!digits(s, j, 2, oh)) return std::nullopt;
    j += 2;
    if (j < s.size() && s[j] == ':') ++j;
    if (j < s.size()) {
      if (!digits(s, j, 2, om)) return std::nullopt;
      j += 2;
    }
    if (j != s.size() || oh > 23 || om > 59) return std::nullopt;
    off = (oh * 3600L + om * 60L) * (s[i] == '-' ? -1 : 1);
  } else {
    return std::nullopt;
  }
  // Computed without mktime, which would read the fields in the local zone. An offset east of UTC
  // is subtracted: 18:30:05+01:00 becomes 17:30:05 UTC.
  long long secs = daysFromCivil(y, unsigned(mo), unsigned(d)) * 86400LL + h * 3600LL + mi * 60LL + sec - off;
  return TimePoint(std::chrono::seconds(secs));
}
