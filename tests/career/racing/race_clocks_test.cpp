/*
 * Checks when a lost race is run again and what that may cost. The fixture makes the trainee
 * finish fourth by default, so the number of continues is set by the policy, the limits and the
 * clocks in stock alone. Ordinary races go through the usual race steps, while goddess races call
 * their retry directly. A refusal is remembered and stops later attempts.
 */
#include "career/racing/goddess_retry.h"
#include "career/racing/race_fixture.h"

namespace velmor::career {
namespace {

using testing::Contains;
using testing::HasSubstr;

// The trainee never wins, and the account has carats but no alarm clock.
class LostRace : public RaceTest {
 protected:
  LostRace() {
    run_state.lock()->burn_clocks = true;
    api.held.items[59] = 1000;
    api.held.coin_info = DynObject{{"fcoin", 1500}};
    api.reply_always("race_start", race_with_place(4));
    api.reply_always("item_show_exchange");
    api.reply_always("item_exchange", R"({"coin_info": {"fcoin": 1490},
      "reward_summary_info": {"add_item_list": [{"item_id": 95, "number": 1}]}})"_json);
  }

  // Lists the continue_type of each such request in order. Type 1 works without a clock in stock,
  // type 2 needs one.
  DynValue continue_types(std::string_view request = "race_continue") const {
    DynArray types;
    for (const DynValue& arguments : api.sent(request)) types.push_back(arguments["continue_type"]);
    return types;
  }
};

TEST_F(LostRace, ContinuesFollowThePolicyAndTheStock) {
  // The home state offers one free continue and two others, so with enough clocks the types are 1,
  // 2, 2. A retry option on the race works even with burn_clocks off. A use limit of 2 includes
  // the free one. A use limit of 0 sets no limit, so one clock gives 1, 2, whereas a buy limit of
  // 0 forbids buying.
  const struct {
    DynValue settings;
    bool burn_clocks;
    i64 clocks;
    DynArray types;
    size_t purchases;
  } cases[] = {
      {"{}"_json, false, 5, {}, 0},
      {R"({"extra_race_options": {"700": {"retry": true}}})"_json, false, 5, {1, 2, 2}, 0},
      {R"({"clock_policy": "never"})"_json, true, 5, {}, 0},
      {R"({"clock_use_limit": 2})"_json, true, 5, {1, 2}, 0},
      {R"({"clock_use_limit": 0})"_json, true, 1, {1, 2}, 0},
      {"{}"_json, true, 0, {1}, 0},
      {R"({"clock_policy": "buy"})"_json, true, 0, {1, 2}, 1},
      {R"({"clock_policy": "buy", "clock_buy_limit": 0})"_json, true, 0, {1}, 0},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(py_repr(row.settings));
    // Cleared for each row, because what one race learned about continues would otherwise reach
    // the next.
    runner.career.racing = {};
    runner.career.settings = row.settings;
    set("scenario_id", 1);
    run_state.lock()->burn_clocks = row.burn_clocks;
    run_state.set("clocks_used", 0);
    api.calls.clear();
    api.held.items[95] = row.clocks;
    race();
    EXPECT_EQ(continue_types(), DynValue(row.types));
    EXPECT_EQ(api.sent("item_exchange").size(), row.purchases);
    // The counter includes the free continue and not only the clocks taken from stock.
    EXPECT_EQ(status("clocks_used"), row.types.size());
    // However the reruns end, the race must still be closed and left.
    EXPECT_TRUE(api.sent().ends_with("race_end race_out"));
  }
}

TEST_F(LostRace, AWinEndsTheReruns) {
  // These two replies are used up before the standing fourth place: second is still a loss and is
  // rerun, first ends it.
  api.reply("race_start", race_with_place(2));
  api.reply("race_start", race_with_place(1));
  race();
  EXPECT_EQ(api.sent(), "race_entry race_start race_continue race_start race_end race_out");
}

TEST_F(LostRace, ARefusedContinueIsTheLastOfTheCareer) {
  api.refuse("race_continue", 205);
  race();
  race();
  // The second race is lost as well but no longer asks, and both races are still left properly.
  EXPECT_EQ(api.sent("race_continue").size(), 1u);
  EXPECT_EQ(api.sent("race_out").size(), 2u);
}

TEST_F(LostRace, APurchaseThatBringsNoClockIsTheLastOfTheRun) {
  set("clock_policy", "buy");
  // An exchange that succeeds but lists no item.
  api.reply("item_exchange");
  race();
  // Clearing the racing state doesn't bring the purchase back, so the failed purchase is
  // remembered elsewhere. The free continue is used in both races.
  runner.career.racing = {};
  race();
  EXPECT_EQ(api.sent("item_exchange").size(), 1u);
  EXPECT_EQ(continue_types(), "[1, 1]"_json);
}

TEST_F(LostRace, SomeScenariosRerunOnlyGoalRaces) {
  // The fixture's race is no objective, so the loss stands in these scenarios despite the clocks.
  for (const i64 scenario : {3, 5}) {
    api.scenario = scenario;
    race();
  }
  EXPECT_TRUE(api.sent("race_continue").empty());
}

class LostGoddessRace : public LostRace {
 protected:
  LostGoddessRace() {
    api.held.items[95] = 9;
    home.slot("home_info").set("available_continue_num", 9);
    api.reply_always("venus_race_continue", R"({"chara_info": {"turn": 24}})"_json);
    api.reply_always("venus_race_start", race_with_place(2));
  }

  DynValue retry() { return goddess_retry(runner, reply_of(home), 24, 1, lost); }

  const DynValue lost = reply_of(DynObject{{"venus_data_set", race_with_place(5)}});
};

TEST_F(LostGoddessRace, IsRerunAtMostThreeTimesAndOnlyWhenClocksAreBurnt) {
  // Each rerun ends second, so the third one reaches the limit and its result is kept.
  EXPECT_EQ(retry()["data"], race_with_place(2));
  EXPECT_THAT(status_rows(), Contains(HasSubstr("place 2 kept after 3 retries (the limit)")));
  run_state.lock()->burn_clocks = false;
  // With burning switched off the loss comes back untouched, and the list of continues below
  // doesn't grow.
  EXPECT_EQ(retry(), lost);
  EXPECT_EQ(continue_types("venus_race_continue"), "[1, 2, 2]"_json);
}

TEST_F(LostGoddessRace, ARefusalKeepsTheLossAndEndsTheRetriesOfTheRun) {
  api.refuse("venus_race_continue", 205);
  EXPECT_EQ(retry(), lost);
  // The second call returns the loss without sending anything.
  EXPECT_EQ(retry(), lost);
  EXPECT_EQ(api.sent(), "venus_race_continue");
}

TEST_F(LostGoddessRace, AFailureAfterTheContinueAsksForAReload) {
  api.refuse("venus_race_start", 208);
  // The continue was accepted, so the old loss no longer matches the game. An empty result tells
  // the caller so.
  EXPECT_FALSE(retry().truthy());
}

}  // namespace
}  // namespace velmor::career
