/*
 * Checks that `mentions_code_102` finds 102 only as a whole number in the place of an error code.
 * The front of 1020 and a loose count or turn do not match, but a whole 102 after a 1020 still
 * does.
 */
#include "career/loop/refused_start.h"

#include "support/support.h"

namespace velmor::career {
namespace {

TEST(RefusedStart, TakesTheWrongStateCodeOnlyWhereItIsWhole) {
  const struct {
    std::string_view detail;
    bool named;
  } cases[] = {
      {"ApiError: API error 102 on single_mode/start", true},
      {"refused (result_code: 102)", true},
      {"Career start refused (error 102)", true},
      {"ends with error 102", true},
      {"API error 1020 on single_mode/start", false},
      {"API error 1020, then API error 102 on single_mode/start", true},
      {"result_code: 1021 after 102 tries", false},
      {"error 205 at turn 102", false},
  };
  for (const auto& [detail, named] : cases) EXPECT_EQ(mentions_code_102(detail), named) << detail;
}

}  // namespace
}  // namespace velmor::career
