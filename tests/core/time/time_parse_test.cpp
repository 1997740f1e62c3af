/*
 * Checks two readers of times: one takes whole UTC stamps and answers nothing on a misfit, the
 * other takes numbers or texts and answers 0.
 */
#include "core/time/time_parse.h"

#include "support/support.h"

namespace velmor {
namespace {

TEST(TimeParse, AStampMustMatchWholeAndExist) {
  EXPECT_EQ(iso_utc_seconds("2025-03-01T12:30:15Z"), 1740832215);
  EXPECT_EQ(iso_utc_seconds("2025-3- 1t12:30:15z"), 1740832215);
  for (const char* text : {"2023-02-29T00:00:00Z", "2024-01-01T00:00:60Z", "2024-13-01T00:00:00Z",
                           "2024-01-01T00:00:00.5Z", "24-01-01T00:00:00Z", ""}) {
    EXPECT_EQ(iso_utc_seconds(text), std::nullopt) << text;
  }
}

TEST(TimeParse, AStoredTimeIsPlausibleSecondsOrALocalDate) {
  EXPECT_EQ(time_value_seconds("1700000000"), 1700000000);
  EXPECT_EQ(time_value_seconds(1000), 0);
  // Slashed and dashed dates are read in local time, so only their difference is compared, which
  // holds in whatever zone the machine uses.
  EXPECT_EQ(time_value_seconds(" 2025/03/01 00:00:15 ") - time_value_seconds("2025-03-01"), 15);
  EXPECT_EQ(time_value_seconds("2025-02-30"), 0);
}

}  // namespace
}  // namespace velmor
