/*
 * Checks conversions between instants, counted in seconds since 1970, and calendar times in UTC
 * and Eastern time, then the text forms of those times and the system clock. The expected instants
 * come from the ISO reader that is itself under test here, so a fault in it also shows up in the
 * game-day checks.
 */
#include "core/time/date_time.h"

#include "core/sync/thread.h"
#include "support/support.h"

namespace velmor {
namespace {

double instant(std::string_view utc) { return instant_of(iso_read(utc).value().time); }

TEST(GameDay, BeginsAtElevenEasternAlsoOnTheDaysTheClocksChange) {
  // Eleven Eastern is 15:00 UTC in summer and 16:00 in winter. On the two changeover days the
  // clocks move at two in the morning, so the new offset already holds at the reset.
  for (const std::string_view reset :
       {"2024-07-01T15:00", "2024-01-15T16:00", "2024-03-10T15:00", "2024-11-03T16:00"}) {
    const double at = instant(reset);
    EXPECT_EQ(game_day_of(at), reset.substr(0, 10));
    EXPECT_EQ(game_day_of(at - 1), format_time(utc_time_of(at - 86'400), "%Y-%m-%d"));
    EXPECT_EQ(game_day_start(at), at);
    EXPECT_EQ(next_game_day_start(at - 1), at);
    EXPECT_GT(next_game_day_start(at), at);
  }
  // Before standard time the zone used New York's local mean time, 4 h 56 min 2 s behind UTC:
  // 14400 + 3360 + 2 = 17762.
  EXPECT_EQ(eastern_time_of(instant("1850-06-01")).utc_offset, -17762);
}

TEST(DateTime, RefusesInstantsThatNoCalendarShows) {
  EXPECT_EQ(error_of([] { game_day_of(std::nan("")); }),
            "ValueError: Invalid value NaN (not a number)");
  EXPECT_EQ(error_of([] { game_day_of(1e16); }),
            "OverflowError: timestamp out of range for platform time_t");
  EXPECT_EQ(error_of([] { utc_time_of(1e12); }), "OverflowError: date value out of range");
  EXPECT_EQ(strftime_format(1e300), "");
  // Past any calendar, and merely past the year 9999.
  EXPECT_EQ(error_of([] { eastern_time_of(1e12); }), "ValueError: year is out of range");
  // 2.6e11 seconds falls near the year 10209 and 1e12 near 33658, and the two fail with different
  // errors.
  EXPECT_EQ(error_of([] { eastern_time_of(2.6e11); }), "OverflowError: date value out of range");
}

TEST(DateTime, LocalTimeTextsReadBackAndShow) {
  for (const std::string_view text : {"2024-05-01T08:00:00", "2024-05-01T08:00:00.000250"}) {
    EXPECT_EQ(iso_local_text(iso_local_read(text).value()), text);
  }
  for (const std::string_view text : {"2024-05-01T08:00:00Z", "2024-05-01T08:00+00:00", "2024-5"}) {
    EXPECT_FALSE(iso_local_read(text)) << text;
  }
  EXPECT_EQ(schedule_time_display("2020-12-21T14:30:05"), "Mon 21 Dec, 14:30");
  EXPECT_EQ(schedule_time_display("soon"), std::nullopt);
  EXPECT_EQ(schedule_time_display(std::nullopt), std::nullopt);
  // The second argument counts seconds from Eastern midnight, so 11 hours on a July day gives
  // 15:00 UTC.
  EXPECT_EQ(eastern_to_instant(iso_local_read("2024-07-01").value(), 11 * 3600),
            instant("2024-07-01T15:00"));
}

TEST(DateTime, ReadsTheIsoForms) {
  // An empty expectation means refusal: 2021 has no ISO week 53. The seventh fraction digit is cut
  // and not rounded, so .0002509 gives 250 microseconds.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"20240501", "2024-05-01T00:00:00"},
      {"2020-W53-7 08", "2021-01-03T08:00:00"},
      {"2024-05-01T080910,5", "2024-05-01T08:09:10.500000"},
      {"2024-05-01T08:09:10.0002509", "2024-05-01T08:09:10.000250"},
      {"2024-05-01T08:00-02:30", "2024-05-01T10:30:00"},
      {"2021-W53", ""},
      {"2023-02-29", ""},
      {"2024-05-01T08:0910", ""},
      {"2024-05-01T24:00", ""},
  };
  for (const auto& [text, utc] : cases) {
    EXPECT_EQ(iso_read(text) ? iso_local_text(utc_time_of(instant(text))) : "", utc) << text;
  }
  // Half a second before 1970 has to round down to 23:59:59 with a fraction of .500; cutting
  // towards zero would land on the wrong day.
  EXPECT_EQ(format_time(utc_time_of(-0.5), "%a %d %b, %I%p %H:%M:%S%.3f%:z"),
            "Wed 31 Dec, 11PM 23:59:59.500+00:00");
}

TEST(SystemClock, AStopCutsAWaitShortAndAFastClockShortensIt) {
  SystemClock clock;
  StopSignal stop;
  const Thread raiser("raiser", [&] { stop.raise(); });
  // Only the stop can end an endless wait, and it may be raised before the wait begins, so an
  // earlier raise has to count too.
  EXPECT_TRUE(clock.wait(stop, std::numeric_limits<double>::infinity()));

  SystemClock fast(1e6);
  const double before = fast.monotonic();
  fast.sleep(3600);
  EXPECT_GE(fast.monotonic() - before, 3600);
}

TEST(SystemClock, AnAnchoredFastClockGoesOnFromWhereItStood) {
  const double real_now = SystemClock().now();
  // An hour of the machine's time ago the sped-up time read a day later than that.
  const SystemClock fast(10, ClockAnchor{.real = real_now - 3600, .game = real_now + 86400});
  // The 3600 real seconds since the anchor count tenfold, hence 36000. The tolerance of 5 allows
  // half a real second for the test itself.
  EXPECT_NEAR(fast.now(), real_now + 86400 + 36000, 5);

  EXPECT_EQ(clock_anchor_parse("1.5 2")->game, 2);
  for (const char* text : {"", "1", "1 x", "nan 2"}) {
    EXPECT_FALSE(clock_anchor_parse(text)) << text;
  }
}

}  // namespace
}  // namespace velmor
