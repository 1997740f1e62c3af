#include "activities/dailies/between_careers.h"

#include "core/json/json.h"
#include "support/support.h"

namespace velmor::activities {
namespace {

constexpr double kDayStart = 1750086000;  // 2025-06-16 11:00 EDT
const std::string kToday = "2025-06-16";

DailiesDueInput input_of(const DynValue& request, const DynValue& state, double now) {
  return {.account_key = "alpha",
          .day = kToday,
          .now = now,
          .day_start = kDayStart,
          .settings = DynObject{{"last_dailies_request", request}},
          .state = state};
}

TEST(DailiesDue, AChoreWaitsForItsHoldAfterTheResetAndThenRuns) {
  const double hold = dailies_hold_seconds("alpha", "daily_races", kDayStart);
  EXPECT_GE(hold, 480);
  EXPECT_LE(hold, 3300);
  EXPECT_EQ(hold, dailies_hold_seconds("alpha", "daily_races", kDayStart));
  const DynValue request = DynObject{{"daily_races", true}, {"daily_shop", true}};
  const DynObject early = dailies_between_runs(input_of(request, DynObject{}, kDayStart + 60));
  EXPECT_EQ(early["run"], DynArray{"daily_shop"});
  EXPECT_TRUE(early["held"].as_object()->contains("daily_races"));
  const DynObject late = dailies_between_runs(input_of(request, DynObject{}, kDayStart + hold + 1));
  EXPECT_EQ(late["run"], (DynArray{"daily_races", "daily_shop"}));
}

TEST(DailiesDue, ChoresDoneTodayOrRetriedLaterAreNotDue) {
  const double now = kDayStart + 4000;
  const struct {
    DynValue record;
    std::string reason;
  } cases[] = {
      {DynObject{{"day", kToday}, {"modes", DynArray{"daily_races"}}}, "done today"},
      {DynObject{{"day", kToday}, {"modes", "legend_races,daily_races"}}, "done today"},
      {DynObject{{"day", kToday},
                 {"modes", DynArray{}},
                 {"retry_at", DynObject{{"daily_races", now + 90}}}},
       "unavailable, retried in 1 min"},
      {DynObject{{"day", kToday},
                 {"modes", DynArray{}},
                 {"retry_at", DynObject{{"daily_races", now + 150}}}},
       "unavailable, retried in 2 min"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(json_dumps(row.record));
    const DynObject due = dailies_between_runs(input_of(
        DynObject{{"daily_races", true}}, DynObject{{"dailies_done_day", row.record}}, now));
    EXPECT_EQ(due["not_ready"]["daily_races"], row.reason);
    EXPECT_EQ(due["run"], DynArray{});
  }
  // Yesterday's record counts for nothing.
  const DynObject due = dailies_between_runs(
      input_of(DynObject{{"daily_races", true}},
               DynObject{{"dailies_done_day",
                          DynObject{{"day", "2025-06-15"}, {"modes", DynArray{"daily_races"}}}}},
               now));
  EXPECT_EQ(due["run"], DynArray{"daily_races"});
}

TEST(TeamTrialsReady, AnEstimateStandsWhileRpGrowsAndRestartsWhenItIsSpent) {
  const double t = 1000;
  const DynObject first = team_trials_ready(std::nullopt, 2, 5, 5, t);
  EXPECT_EQ(first["ready_at"], t + 3 * 7200);
  const DynObject grown = team_trials_ready(DynValue(first), 3, 5, 5, t + 7000);
  EXPECT_EQ(grown["ready_at"], first["ready_at"]);
  EXPECT_EQ(grown["rp"], 3);
  EXPECT_EQ(team_trials_ready(DynValue(grown), 5, 5, 5, t + 10000)["ready_at"], t + 10000);
  EXPECT_EQ(team_trials_ready(DynValue(grown), 0, 5, 5, t + 20000)["ready_at"],
            t + 20000 + 5 * 7200);
}

}  // namespace
}  // namespace velmor::activities
