/*
 * Runs one table of odd values through five readers and checks that each keeps to its own answer.
 * Two of them return an optional, which tells a refusal from a real zero.
 */
#include "core/value/lenient.h"

#include "support/support.h"

namespace velmor {
namespace {

TEST(Lenient, EachReaderHasItsOwnViewOfAnOddValue) {
  struct Case {
    DynValue value;
    i64 of_a_reply;
    std::optional<i64> as_typed;
    std::optional<i64> in_the_loop;
    i64 quietly;
    bool on;
  };
  // Texts such as 1,500 and 2.0 are numbers only for the as_typed column, and true is 1 only for
  // quietly. UINT64_MAX is clamped to INT64_MAX by three readers, while quietly gives 0.
  const Case cases[] = {
      {" +7 ", 7, 7, 7, 7, false},
      {-3.9, -3, std::nullopt, std::nullopt, -3, true},
      {4.0, 4, 4, 4, 4, true},
      {true, 0, std::nullopt, std::nullopt, 1, true},
      {"1,500", 0, 1500, std::nullopt, 0, false},
      {"2.0", 0, 2, std::nullopt, 0, false},
      {"-", 0, std::nullopt, std::nullopt, 0, false},
      {" Yes ", 0, std::nullopt, std::nullopt, 0, true},
      {{}, 0, std::nullopt, std::nullopt, 0, false},
      {UINT64_MAX, INT64_MAX, INT64_MAX, INT64_MAX, 0, true},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(py_repr(row.value));
    EXPECT_EQ(json_value_as_int(row.value), row.of_a_reply);
    EXPECT_EQ(lenient_int(row.value), row.as_typed);
    EXPECT_EQ(json_value_as_int_loop(row.value), row.in_the_loop);
    EXPECT_EQ(quiet_int(row.value), row.quietly);
    EXPECT_EQ(switch_value_on(row.value), row.on);
  }
}

}  // namespace
}  // namespace velmor
