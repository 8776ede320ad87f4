// The calendar clock: ISO 8601 both ways in any time zone, and a clock that tests can set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "platform/clock.h"
#include "support/game_fixture.h"

namespace {
// Runs the test body in a given time zone and puts the old one back.
struct InZone {
  // Holds a value only when had is true. An unset TZ and an empty one are different states, so the
  // flag is kept apart.
  std::string old;
  bool had;
  explicit InZone(const char* tz) {
    const char* o = std::getenv("TZ");
    had = o != nullptr;
    // Copied at once, because the setenv below may overwrite or free the storage that getenv
    // points to.
    if (had) old = o;
    setenv("TZ", tz, 1);
    // The C library keeps its own copy of the zone rules, so each change of TZ is followed by
    // tzset.
    tzset();
  }
  ~InZone() {
    if (had) setenv("TZ", old.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
};

Clock::TimePoint utc(long long secs) { return Clock::TimePoint(std::chrono::seconds(secs)); }
}  // namespace

TEST(ClockTest, FormatsLocalTimeWithItsOffsetAndReadsItBack) {
  struct Case {
    // A POSIX zone string, whose sign runs against ISO 8601: IST-5:30 lies east of UTC, so
    // 18:30:05Z becomes 00:00:05 on the next day with +05:30.
    const char* tz;
    long long secs;
    const char* text;
  } cases[] = {
      {"UTC0", 1772389805, "2026-03-01T18:30:05+00:00"},
      {"CET-1CEST,M3.5.0,M10.5.0/3", 1772389805, "2026-03-01T19:30:05+01:00"},
      {"CET-1CEST,M3.5.0,M10.5.0/3", 1782930605, "2026-07-01T20:30:05+02:00"},
      {"IST-5:30", 1772389805, "2026-03-02T00:00:05+05:30"},
      {"NST3:30", 1772389805, "2026-03-01T15:00:05-03:30"},
  };
  for (const auto& c : cases) {
    // Lives for one round, so each case starts from the zone the process had before.
    InZone zone(c.tz);
    EXPECT_EQ(Clock::format(utc(c.secs)), c.text) << c.tz;
    auto back = Clock::parse(c.text);
    ASSERT_TRUE(back) << c.text;
    EXPECT_EQ(*back, utc(c.secs)) << c.text;
  }
}

TEST(ClockTest, ReadsTheIso8601FormsAndRefusesOtherTexts) {
  // Fixes what a text without an offset means: on 1 March this zone is still at +01:00, so 19:30
  // local is 18:30Z.
  InZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
  const long long at = 1772389800;  // 2026-03-01T18:30:00Z
  struct Case {
    const char* text;
    bool parses;
    // Compared only for rows that parse; the 0 in the refused rows is filler.
    long long secs;
  } cases[] = {
      {"2026-03-01T18:30:00Z", true, at},
      {"2026-03-01T18:30Z", true, at},
      {"2026-03-01T19:30:00+01:00", true, at},
      {"2026-03-01T19:30:00+0100", true, at},
      {"2026-03-01T20:30:00.250+02", true, at},
      {"2026-03-01 19:30:00", true, at},  // no offset: local time
      {"2026-03-01T19:30", true, at},
      {"3/1/2026 7:30:00 PM", false, 0},  // a culture's general date text
      {"01.03.2026 19:30:00", false, 0},
      {"2026-02-29T10:00:00Z", false, 0},
      {"2026-13-01T10:00:00Z", false, 0},
      {"2026-03-01T24:00:00Z", false, 0},
      {"2026-03-01T19:30:00+01:00 trailing", false, 0},
      {"2026-03-01", false, 0},
      {"", false, 0},
  };
  for (const auto& c : cases) {
    auto t = Clock::parse(c.text);
    EXPECT_EQ(t.has_value(), c.parses) << c.text;
    // EXPECT_EQ does not end the test, so an empty result must be kept away from the dereference
    // below.
    if (t && c.parses) {
      EXPECT_EQ(*t, utc(c.secs)) << c.text;
    }
  }
}

TEST(ClockTest, SetAndAdvanceMoveTheClockUntilReset) {
  Clock::set(utc(1772389800));
  EXPECT_EQ(Clock::now(), utc(1772389800));
  Clock::advance(std::chrono::hours(24));
  EXPECT_EQ(Clock::now(), utc(1772389800 + 86400));
  Clock::reset();
  EXPECT_FALSE(Clock::isSet());
  auto wall = std::chrono::system_clock::now();
  EXPECT_LT(std::chrono::abs(Clock::now() - wall), std::chrono::seconds(2));
  Clock::advance(std::chrono::hours(-48));
  // Advancing a clock that is not set shifts it against the running system time, here two days
  // back.
  EXPECT_LT(std::chrono::abs(Clock::now() - (wall - std::chrono::hours(48))), std::chrono::seconds(2));
  // The clock is shared by the whole process, so a shift left here would reach later tests.
  Clock::reset();
}

class ClockConsoleTest : public GameTest {};

TEST_F(ClockConsoleTest, ConsoleSetsAdvancesAndAnswersTheClock) {
  InZone zone("UTC0");
  startGame();
  EXPECT_EQ(cmd("clock set 2026-03-01T19:30:00+01:00"), "ok 2026-03-01T18:30:00+00:00");
  // Hours may have a fraction: 18:30 plus 23 h 30 min is 18:00 on the next day.
  EXPECT_EQ(cmd("clock advance 23.5"), "ok 2026-03-02T18:00:00+00:00");
  EXPECT_EQ(cmd("clock"), "ok 2026-03-02T18:00:00+00:00");
  EXPECT_EQ(cmd("clock advance -1"), "ok 2026-03-02T17:00:00+00:00");
  // rfind from position 0 can match only at the start, so this tests the prefix.
  EXPECT_EQ(cmd("clock set yesterday").rfind("error ", 0), 0u);
  EXPECT_EQ(cmd("clock advance soon").rfind("error ", 0), 0u);
  EXPECT_EQ(cmd("clock advance 1e30").rfind("error ", 0), 0u);
  // The three refused commands left the time where the advance by -1 had put it.
  EXPECT_EQ(cmd("clock"), "ok 2026-03-02T17:00:00+00:00");
  ok("clock reset");
  EXPECT_FALSE(Clock::isSet());
}
