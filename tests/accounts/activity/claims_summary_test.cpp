/*
 * Checks the activity line that home_claims_summary writes after a visit, for claims that are
 * complete, faulty, of the wrong type or null, and for a failed visit. line_of writes a line and
 * reads back the last one, so the cases can share one log.
 */
#include "accounts/activity/claims_summary.h"

#include "core/json/json.h"
#include "support/support.h"

namespace velmor::accounts {
namespace {

struct ClaimsSummary : testing::Test {
  // The line that the visit leaves in the account's activity.
  DynValue line_of(bool succeeded, const DynValue& claims, std::string_view failure = "") {
    home_claims_summary(activity, "main", succeeded, claims, failure);
    return activity.activity_log_tail("main", 1)[0];
  }

  TempFolder folder;
  ManualClock clock;
  // Built from the folder and the clock, so it has to be declared after both.
  ActivityLog activity{folder.path(), clock};
};

TEST_F(ClaimsSummary, SaysWhatTheVisitCollectedOrWhyItFailed) {
  // The second case claims as many carats as the first, yet its errors take the place of the
  // counts, with the number 5 written as text.
  const struct {
    const char* claims;
    const char* sub;
  } cases[] = {
      {R"({"total_claimed": 3, "carats": 1500, "gifts": {"claimed": 2},
           "missions": {"claimed": 1}})",
       "1,500 Carats, 2 Presents, 1 Mission reward"},
      {R"({"total_claimed": 3, "carats": 1500, "errors": ["a", 5]})", "rewards: a; 5"},
      {R"({"total_claimed": true})", "nothing waiting"},
      {R"({"total_claimed": 0, "carats": "lots", "gifts": [1]})", ""},
      {"null", ""},
  };
  for (const auto& [claims, sub] : cases) {
    const DynValue line = line_of(true, json_loads_value(claims));
    EXPECT_EQ(line["title"], "Visit completed") << claims;
    EXPECT_EQ(line["sub"], sub) << claims;
  }
  EXPECT_EQ(line_of(true, json_loads_value(cases[0].claims))["detail"],
            R"({"carats": 1500, "presents": 2, "missions": 1})"_json);
  // Carats given as text and gifts given as a list count as 0.
  EXPECT_EQ(line_of(true, json_loads_value(cases[3].claims))["detail"],
            R"({"carats": 0, "presents": 0, "missions": 0})"_json);

  // No failure text is passed, so the line falls back to "unknown error".
  const DynValue failed = line_of(false, nullptr);
  EXPECT_EQ(failed["sub"], "unknown error");
  EXPECT_EQ(failed["ok"], false);
  EXPECT_FALSE(failed.contains("detail"));
}

}  // namespace
}  // namespace velmor::accounts
