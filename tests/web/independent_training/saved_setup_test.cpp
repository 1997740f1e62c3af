/*
 * Checks the text that saved_setup_problems returns when a saved setup has values of the wrong
 * type, and that a fitting or empty setup returns nothing.
 */
#include "core/json/json.h"
#include "support/support.h"
#include "web/career/career_routes.h"

namespace velmor::web {
namespace {

TEST(SavedSetupProblems, ASetupThatFitsTheRecordHasNone) {
  EXPECT_EQ(saved_setup_problems(DynObject{}), std::nullopt);
  EXPECT_EQ(saved_setup_problems(R"({"card_id": 100101, "deck_id": 2})"_json), std::nullopt);
}

TEST(SavedSetupProblems, EachErrorIsOneParagraphOfTheSummary) {
  // 60 characters are shown as 25, three dots and 24, which leaves out 11.
  const std::string long_text(60, 'a');
  const auto problems =
      saved_setup_problems(DynObject{{"card_id", "x"}, {"preset_name", 5}, {"deck_id", long_text}});
  ASSERT_TRUE(problems);
  EXPECT_THAT(*problems,
              testing::StartsWith("3 validation errors for RunCareerRequest\ncard_id\n  "));
  EXPECT_THAT(*problems, testing::HasSubstr("[type=int_parsing, input_value=x, input_type=str]\n"
                                            "    For further information visit "));
  EXPECT_THAT(*problems, testing::HasSubstr("input_value=" + std::string(25, 'a') + "..." +
                                            std::string(24, 'a') + ", input_type=str]"));
  // A single problem changes the heading to the singular "error".
  EXPECT_THAT(*saved_setup_problems(DynObject{{"card_id", "x"}}),
              testing::StartsWith("1 validation error for RunCareerRequest\n"));
}

}  // namespace
}  // namespace velmor::web
