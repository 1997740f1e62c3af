/*
 * Tests how the runner gets back to a usable career state after failed, expired or partial
 * replies. career_state_load retries, signs in again, waits or resets according to the error;
 * command_reply_settle fills gaps from the previous state and reloads only when that is not
 * enough. post_finish_liveness_check decides from one load whether a career still runs. The
 * fixture's api answers from prepared replies, and its clock records the waits.
 */
#include "career/runner/state_reload.h"

#include "career/runner/career_error.h"
#include "career/support/runner_fixture.h"

namespace velmor::career {
namespace {

using testing::ElementsAre;

class StateReload : public RunnerTest {
 protected:
  const DynValue on_turn_12 = R"({"chara_info": {"turn": 12}})"_json;
};

TEST_F(StateReload, LiftsTheCommonPartIntoTheData) {
  api.reply("load_career",
            R"({"a": 1, "single_mode_load_common": {"a": 2, "chara_info": {"turn": 3}}})"_json);
  // On a clash the outer value wins, so a stays 1, and the emptied wrapper key is gone.
  EXPECT_EQ(career_state_load(runner)["data"], R"({"a": 1, "chara_info": {"turn": 3}})"_json);
}

TEST_F(StateReload, FallsBackToTheHardResetAfterEightFailures) {
  for (int i = 0; i < 8; ++i) api.refuse("load_career", 500);
  api.reply("hard_reset");
  api.reply("load_career", on_turn_12);

  EXPECT_EQ(career_state_load(runner)["data"], on_turn_12);
  // Waits fall only between attempts: eight attempts make seven waits, and the reset follows the
  // last failure at once.
  EXPECT_EQ(clock.waits(), std::vector<double>(7, 10.0));
  EXPECT_TRUE(log.contains("career state reload failed (attempt 8/8): API error 500"));
}

TEST_F(StateReload, SignsInAgainAtMostOnceInHalfAnHour) {
  const auto load_after_expiry = [&] {
    api.refuse("load_career", 391);
    api.reply("load_career", on_turn_12);
    career_state_load(runner);
    // Counts the sign-ins so far, hence 1, 1 and 2 below.
    return api.sent("login").size();
  };
  EXPECT_EQ(load_after_expiry(), 1u);
  EXPECT_EQ(clock.elapsed(), 0);
  EXPECT_EQ(load_after_expiry(), 1u);
  clock.advance(1800);
  EXPECT_EQ(load_after_expiry(), 2u);
}

TEST_F(StateReload, WaitsOutARefusingNetworkUntilAStop) {
  // 61 seconds are rounded up to the 2 min of the log line.
  api.hold_left = 61;
  api.refuse("load_career", 403);
  clock.on_wait = [&](double) {
    // The hold is slept in slices of 2 seconds, so a stop takes effect long before its end, here
    // in the third slice.
    if (clock.waits().size() == 3) run_state.request_stop();
  };

  EXPECT_THAT(error_of([&] { career_state_load(runner); }), testing::HasSubstr("403"));
  EXPECT_THAT(clock.waits(), ElementsAre(2, 2, 2));
  EXPECT_TRUE(log.contains("waiting 2 min before trying again"));
}

TEST_F(StateReload, CompletesAPartialReplyFromTheStateBeforeIt) {
  const DynValue previous = reply_of(R"({"home_info": {"old": 1}, "venus_data_set": {"v": 1},
                                         "unchecked_event_array": [{}]})"_json);
  const auto completed = [&](const DynValue& data) {
    return command_reply_settle(runner, previous, reply_of(data))["data"];
  };

  // A home_info that came with the reply is kept as it is, not merged with the old one. The old
  // unchecked_event_array is not carried over.
  EXPECT_EQ(
      completed(R"({"chara_info": {"turn": 5}, "home_info": {"new": 1}})"_json),
      R"({"chara_info": {"turn": 5}, "home_info": {"new": 1}, "venus_data_set": {"v": 1}})"_json);
  EXPECT_EQ(completed(R"({"chara_info": {"playing_state": 13}})"_json),
            R"({"chara_info": {"playing_state": 13}, "home_info": {"old": 1},
                "venus_data_set": {"v": 1}})"_json);
  // Both replies were completed without a request, the second even without a turn, as its
  // playing_state is 13. State 1 and an empty reply lead to a reload.
  EXPECT_EQ(api.sent(), "");

  api.reply_always("load_career", on_turn_12);
  EXPECT_EQ(completed(R"({"chara_info": {"playing_state": 1}})"_json), on_turn_12);
  EXPECT_EQ(completed(DynObject{}), on_turn_12);
}

TEST_F(StateReload, TellsALiveCareerFromAFinishedOne) {
  using enum LivenessVerdict;
  // Turn 78 alone does not end a career, but a finish block does, even an empty one at turn 40.
  const std::pair<DynValue, LivenessVerdict> cases[] = {
      {on_turn_12, Alive},
      {R"({"single_mode_load_common": {"chara_info": {"turn": 78}}})"_json, Alive},
      {R"({"chara_info": {"turn": 40}, "single_mode_finish_common": {}})"_json, Finished},
      {R"({"chara_info": {"turn": 78, "state": 3}})"_json, Finished},
      {DynObject{}, Finished},
  };
  for (const auto& [data, verdict] : cases) {
    api.reply("load_career", data);
    EXPECT_EQ(post_finish_liveness_check(runner), verdict) << py_str(data);
  }
  api.refuse("load_career", 208);
  // A refused load proves neither case, so it must not pass for a finished career.
  EXPECT_EQ(post_finish_liveness_check(runner), Unknown);
}

TEST(CareerError, OnlyAQuotedRefusalGivesOurOwnErrorsACode) {
  EXPECT_TRUE(is_session_expired(value_error("API error 391 on load")));
  EXPECT_FALSE(is_session_expired(value_error("391 fans short")));
  // An API error goes by its own code, 205, whatever numbers its text holds.
  EXPECT_FALSE(is_session_expired(game::api_error(205, "load/391")));
}

}  // namespace
}  // namespace velmor::career
