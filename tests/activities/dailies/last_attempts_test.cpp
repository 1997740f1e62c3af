/*
 * Feeds last_attempt_record one chore result at a time and checks the outcome word, the sentence
 * shown to the user and the day it is filed under. The function needs no fixture, since its answer
 * depends only on the arguments passed.
 */
#include "activities/dailies/last_attempts.h"

#include "core/json/json.h"
#include "support/support.h"

namespace velmor::activities {
namespace {

TEST(LastAttempts, SayWhatTheRacesDidAndWhatComesNext) {
  // Completed races come first: with "no plays left" beside them the outcome is ran, without them
  // it is done. That detail also stands in for a missing exhausted flag. One race is worded in the
  // singular.
  const struct {
    std::string result, outcome, text;
  } cases[] = {
      {R"({"completed": [1, 2], "exhausted": true})", "ran",
       "Ran 2 races this run. Today's are now used up."},
      {R"j({"completed": [1], "detail": "no plays left (1053)"})j", "ran",
       "Ran 1 race this run. Today's are now used up."},
      {R"j({"detail": "no plays left (1053)"})j", "done",
       "Daily Races is finished for today - the next ones open after the 11:00 ET reset."},
      {R"({})", "none", "No Daily Races race was entered this run."},
      {R"({"skipped": "retry later: veterans unreadable"})", "retry",
       "Couldn't read this account's veteran list this run. Velmor tries again next run."},
      {R"({"skipped": "retry later: the list was short"})", "retry",
       "Daily Races: the list was short - Velmor tries again next run."},
      {R"({"error": "boom"})", "error", "Daily Races failed: boom. Velmor tries again next run."},
      {R"({"detail": "refused at entry"})", "retry",
       "The game refused Daily Races at its entry step. Velmor tries again next run."},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.result);
    const auto record =
        last_attempt_record(json_loads_value(row.result), "Daily Races", "2025-06-16", 5);
    ASSERT_TRUE(record);
    EXPECT_EQ((*record)["outcome"], row.outcome);
    EXPECT_EQ((*record)["text"], row.text);
    EXPECT_EQ((*record)["day"], "2025-06-16");
  }
  // No record at all here, unlike the empty object above, which still yields a "none" record.
  EXPECT_FALSE(last_attempt_record(json_loads_value(R"({"detail": "resume-only"})"), "Daily Races",
                                   "2025-06-16", 5));
  EXPECT_FALSE(last_attempt_record(DynValue(), "Daily Races", "2025-06-16", 5));
}

}  // namespace
}  // namespace velmor::activities
