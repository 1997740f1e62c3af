/*
 * Checks when an account's stored state makes social upkeep due at one fixed moment, and how long
 * a club penalty counts. Each table row pairs a JSON state with a plan and passes both to
 * social_day_state, so the ages in the rows are offsets from kNow. The remaining cases turn the
 * check off through the pacing, hand in states of the wrong shape, and call club_penalty_until on
 * its own.
 */
#include <gmock/gmock.h>

#include "activities/social/queue/social_day_state.h"
#include "core/json/json.h"
#include "core/value/value.h"
#include "support/support.h"

namespace velmor::activities {
namespace {

// 2026-12-29 03:09:05 UTC, in the game day "2026-12-28" (it begins at 11:00 US Eastern).
constexpr double kNow = 1'798'513'745;
// Derived from kNow, so the rows that mean "today" follow when the moment is changed.
const std::string kToday = social_day_text(kNow);

struct DueCase {
  std::string_view what;
  std::string state;
  AccountVisitPlan plan;
  bool due;
};

TEST(SocialDayState, AnswersWhetherAnyUpkeepIsDue) {
  const AccountVisitPlan donate{.auto_donate = true};
  const AccountVisitPlan request{.request_item = 80};
  const AccountVisitPlan team{.team_auto = true};
  // Leaves two objects open: each row adds the updated_at number and closes both. In the format
  // strings "}}}}" prints the two braces needed.
  const std::string club = R"("club": {"in_club": true, "updated_at": )";
  // A club reading counts as stale after 1800 s, so 1801 is due and 1800 is not. Ten donations
  // hold a stale club back, but only for the game day they were read on: 86400 s earlier they no
  // longer count. The request rows use updated_at 1, so a fresh reading cannot be what decides
  // them.
  const DueCase cases[] = {
      {"a queue that holds only a text", R"({"social_queue": ["x"]})", {}, true},
      {"nothing switched on", R"({"club": {"in_club": true}})", {}, false},
      {"stale club, 9 given", "{" + club + fmt::format("{}, \"donated_today\": 9}}}}", kNow - 1801),
       donate, true},
      {"stale club, 10 given",
       "{" + club + fmt::format("{}, \"donated_today\": 10}}}}", kNow - 1801), donate, false},
      {"club read 1800 s ago", "{" + club + fmt::format("{}}}}}", kNow - 1800), donate, false},
      {"10 given on an earlier game day",
       "{" + club + fmt::format("{}, \"donated_today\": 10}}}}", kNow - 86400), donate, true},
      {"donation paused today",
       "{" + club +
           fmt::format("{}}}, \"social_paused\": {{\"donate\": \"{}\"}}}}", kNow - 9999, kToday),
       donate, false},
      {"paused on another day",
       "{" + club +
           fmt::format("{}}}, \"social_paused\": {{\"donate\": \"2000-01-01\"}}}}", kNow - 9999),
       donate, true},
      {"an open request", "{" + club + fmt::format("1, \"request_open_until\": {}}}}}", kNow + 5),
       request, false},
      {"a request ended, no plan",
       "{" + club + fmt::format("1, \"request_open_until\": {}}}}}", kNow - 5), request, true},
      {"a request ended, planned later",
       "{" + club +
           fmt::format("1, \"request_open_until\": {0}}}, \"club_request_next\": "
                       "{{\"after\": {0}, \"at\": {1}}}}}",
                       kNow - 5, kNow + 60),
       request, false},
      {"the team chosen today", fmt::format(R"({{"team": {{"day": "{}"}}}})", kToday), team, false},
      {"no team yet", "{}", team, true},
  };
  for (const DueCase& row : cases) {
    EXPECT_EQ(social_day_state(json_loads_value(row.state), row.plan, kNow, SocialPacing{}),
              row.due)
        << row.what;
  }
  // The row "no team yet" is due with the same empty state and plan, so the false here comes from
  // due_check alone.
  EXPECT_FALSE(social_day_state(DynObject{}, team, kNow, SocialPacing{.due_check = false}));
}

TEST(SocialDayState, AMalformedStateFails) {
  try {
    social_day_state(R"({"social_paused": [1]})"_json, {}, kNow, SocialPacing{});
    ADD_FAILURE();
  } catch (const Error& error) {
    EXPECT_EQ(error.message(), "'list' object has no attribute 'items'");
  }
  // An empty list passes as nothing paused; it takes an element, as in the call above, to make the
  // list fail.
  EXPECT_FALSE(social_day_state(R"({"social_paused": []})"_json, {}, kNow, SocialPacing{}));
  EXPECT_THROW(social_day_state(R"({"club": {"request_open_until": "soon"}})"_json, {}, kNow,
                                SocialPacing{}),
               Error)
      << "the request window is read whatever the plan says";
}

TEST(ClubPenalty, TheAccountsOwnKickExplainsAPenaltyWithinADay) {
  // The kick was at 1,000,000. A penalty ending 90,000 s later is put down to it and answers 0,
  // one ending 100,000 s later stands. With a kick time of 0 the first penalty stands too.
  EXPECT_EQ(club_penalty_until(R"({"penalty_until": 1090000})"_json, 1'000'000), 0.0);
  EXPECT_EQ(club_penalty_until(R"({"penalty_until": 1100000})"_json, 1'000'000), 1'100'000.0);
  EXPECT_EQ(club_penalty_until(R"({"penalty_until": 1090000})"_json, 0), 1'090'000.0);
}

}  // namespace
}  // namespace velmor::activities
