// The club/team step between careers through the real programs: a loop of three careers carries the
// account's queued social action out once, after the first career, and the next steps find nothing
// due.
#include "core/files/files.h"
#include "core/json/json.h"
#include "core/value/value.h"
#include "e2e/social/queued_actions.h"
#include "e2e/support/practice_setup.h"

namespace velmor::e2e {
namespace {

class ClubTeamStepBetweenCareers : public PracticeTest {};

TEST_F(ClubTeamStepBetweenCareers, TheQueueRunsAfterAFinishedCareerOnce) {
  ASSERT_TRUE(start_signed_in());
  social_queue_write(
      velmor,
      DynArray{DynObject{
          {"id", "inv-1"}, {"kind", "inventory_refresh"}, {"args", DynObject{}}, {"at", 1.0}}});
  const DynValue answer =
      velmor.post("/api/career/run", run_request({{"dev_mode", true}, {"dev_run_limit", 3}})).json;
  ASSERT_EQ(answer["success"], true) << json_dumps(answer);
  ASSERT_TRUE(run_ends());

  const DynArray finished = game.deeds("career_finished");
  const DynArray started = game.deeds("career_started");
  ASSERT_EQ(finished.size(), 3u);
  const DynValue state = velmor.account_state();
  EXPECT_EQ(state["social_queue"], DynArray{});
  ASSERT_EQ(state["social_log"].size(), 1u) << json_dumps(state["social_log"]);
  const double ran_at = py_float(state["social_log"][0]["at"]);
  EXPECT_GE(ran_at, py_float(finished[0]["at"]));
  EXPECT_LE(ran_at, py_float(started[1]["at"]));
  const std::string output = velmor.output();
  const std::string line =
      "Club/team step after a finished career: 1 account action(s) ran, 0 refused.";
  EXPECT_NE(output.find(line), std::string::npos)
      << output.substr(output.size() > 4000 ? output.size() - 4000 : 0);
  EXPECT_EQ(output.find(line), output.rfind(line));
}

}  // namespace
}  // namespace velmor::e2e
