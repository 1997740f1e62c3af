/*
 * Checks the forgiving readers of loosely typed values, then the parsers for times and the English
 * ordinal endings. The value readers share one table because they disagree on the same input, and
 * swapping one for another would change results.
 */
#include "core/value/lenient.h"

#include "core/text/ordinal.h"
#include "core/time/time_parse.h"
#include "support/support.h"

namespace velmor {
namespace {

TEST(Lenient, EachReaderHasItsOwnViewOfAnOddValue) {
  struct Case {
    DynValue value;
    i64 of_a_reply;
    std::optional<i64> as_typed;
    i64 quietly;
    bool on;
  };
  // Only lenient_int takes "1,500" and "2.0", yet it refuses -3.9, which the other two integer
  // readers cut toward zero to -3. The largest u64 is held to INT64_MAX by the first two and gives
  // 0 in the third.
  const Case cases[] = {
      {" +7 ", 7, 7, 7, false},         {-3.9, -3, std::nullopt, -3, true},
      {true, 0, std::nullopt, 1, true}, {"1,500", 0, 1500, 0, false},
      {"2.0", 0, 2, 0, false},          {" Yes ", 0, std::nullopt, 0, true},
      {{}, 0, std::nullopt, 0, false},  {UINT64_MAX, INT64_MAX, INT64_MAX, 0, true},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(py_repr(row.value));
    EXPECT_EQ(json_value_as_int(row.value), row.of_a_reply);
    EXPECT_EQ(lenient_int(row.value), row.as_typed);
    EXPECT_EQ(quiet_int(row.value), row.quietly);
    EXPECT_EQ(switch_value_on(row.value), row.on);
  }
}

TEST(TimeParse, AStampMustMatchWholeAndExist) {
  EXPECT_EQ(iso_utc_seconds("2025-03-01T12:30:15Z"), 1740832215);
  // One-digit months, a day padded with a space and small letters are accepted.
  EXPECT_EQ(iso_utc_seconds("2025-3- 1t12:30:15z"), 1740832215);
  for (const char* text : {"2023-02-29T00:00:00Z", "2024-01-01T00:00:60Z", "2024-13-01T00:00:00Z",
                           "2024-01-01T00:00:00.5Z", "24-01-01T00:00:00Z", ""}) {
    EXPECT_EQ(iso_utc_seconds(text), std::nullopt) << text;
  }
}

TEST(TimeParse, AStoredTimeIsPlausibleSecondsOrALocalDate) {
  EXPECT_EQ(time_value_seconds("1700000000"), 1700000000);
  EXPECT_EQ(time_value_seconds(1000), 0);
  // Both texts are local dates, so taking the difference keeps the result free of the machine's
  // time zone.
  EXPECT_EQ(time_value_seconds(" 2025/03/01 00:00:15 ") - time_value_seconds("2025-03-01"), 15);
  EXPECT_EQ(time_value_seconds("2025-02-30"), 0);
}

TEST(Ordinal, TheTeensAreTheException) {
  std::vector<std::string> texts;
  // 112 ends in 2 but takes "th", since its last two digits are 12.
  for (const i64 number : {1, 2, 3, 4, 10, 11, 13, 21, 112}) texts.push_back(ordinal_text(number));
  EXPECT_EQ(join(texts, " "), "1st 2nd 3rd 4th 10th 11th 13th 21st 112th");
}

}  // namespace
}  // namespace velmor
