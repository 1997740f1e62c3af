/*
 * Checks the team race in three layers: the lineup built from aptitudes, the opponent picked from
 * an offer, and the run that sends the calls in order. The run goes through a fixture with a
 * standing reply for each call; tests queue refusals on top to see how the flow recovers, repeats
 * or gives up.
 */
#include "career/runner/career_error.h"
#include "career/support/runner_fixture.h"
#include "career/team_race/team_lineup.h"
#include "career/team_race/team_opponent.h"
#include "career/team_race/team_race_run.h"

namespace velmor::career {
namespace {

using testing::Contains;
using testing::HasSubstr;

// The trainee and `count` members from character 1002 on.
DynValue team_of(int count) {
  // Member 1099 has member_state 0 and must stay out of the lineup, so team_of(5) yields six
  // runners: the trainee and 1002 to 1006.
  DynValue data = R"({"chara_info": {"card_id": 100101}, "home_info": {"command_info_array": [1]},
    "team_data_set": {"team_info": {"team_rank": 12, "speed_rank": 3},
                      "evaluation_info_array": [{"chara_id": 1099, "member_state": 0}]}})"_json;
  for (int index = 0; index < count; ++index) {
    data.slot("team_data_set")
        .slot("evaluation_info_array")
        .push(DynObject{{"chara_id", 1002 + index}, {"member_state", 1}});
  }
  return data;
}

TEST(TeamLineup, TheBestOpenTheDivisionsAndTheRestFillThem) {
  // Only 1001 and 1003 have aptitudes here, and 1003 has two cards. The 8 of card 100301 beats the
  // trainee's 7s, so 1003 is placed first.
  const DynValue aptitudes = R"({"100101": [7, 1, 1, 5, 7, 7, 1, 7, 5, 1],
    "100301": [7, 1, 1, 1, 8, 1, 1, 1, 1, 2], "100302": [7, 1, 1, 1, 2, 1, 1, 1, 6, 1]})"_json;
  const DynValue settings = R"({"unity_config": {"default_running_style": 4}})"_json;
  std::vector<std::string> rows;
  for (const DynValue& row : team_lineup(team_of(5), settings, aptitudes)) {
    rows.push_back(fmt::format("{} in {}.{} as {}", row["chara_id"], row["distance_type"],
                               row["member_id"], row["running_style"]));
  }
  // Runners without aptitudes take the configured style 4 and fill the empty divisions 1, 2 and 5
  // first; 1006 is left over and becomes the second member of division 1.
  EXPECT_THAT(rows,
              testing::ElementsAre("1003 in 3.1 as 3", "1001 in 4.1 as 2", "1002 in 1.1 as 4",
                                   "1004 in 2.1 as 4", "1005 in 5.1 as 4", "1006 in 1.2 as 4"));
  EXPECT_EQ(team_lineup(team_of(20), settings, aptitudes).size(), 15u);
}

TEST(TeamOpponent, IsChosenByPowerOrByPolicy) {
  DynValue offer = R"({"opponent_info_array": [
    {"team_race_set_id": 1, "team_power": 1002, "win_up_rank": 8},
    {"team_race_set_id": 2, "team_power": 1001, "win_up_rank": 5},
    {"team_race_set_id": 3, "team_power": 1001, "win_up_rank": 9},
    {"team_race_set_id": 4, "team_power": 980, "win_up_rank": 7, "favorability": 1}]})"_json;
  const auto policy = [](const char* name, double weight) {
    return DynObject{
        {"unity_config", DynObject{{"opponent_policy", name}, {"favorability_weight", weight}}}};
  };
  const DynValue rules = DynObject{{"training_engine", "eclipse"}};
  // At 1000, sets 2 and 3 are both 1 away and set 2 is taken; at 500 the weakest, set 4, wins; at
  // 0 the first offer is taken. Safe takes the highest win_up_rank, 9, and aggressive the lowest,
  // 5, unless a weight of 100 lifts the favoured set 4. Names are trimmed but case matters, so
  // "Safe" ends at set 1.
  const std::tuple<DynValue, i64, i64> cases[] = {{rules, 1000, 2},
                                                  {rules, 500, 4},
                                                  {rules, 0, 1},
                                                  {policy("safe", 0), 1000, 3},
                                                  {policy(" aggressive ", 0), 1000, 2},
                                                  {policy("aggressive", 100), 1000, 4},
                                                  {policy("Safe", 0), 1000, 1}};
  for (const auto& [settings, our_power, expected] : cases) {
    offer.set("team_info", DynObject{{"team_power", our_power}});
    EXPECT_EQ(team_opponent_pick(offer, settings).team_race_set_id, expected) << py_repr(settings);
  }
  // With no win_up_rank to go by, the first set is still picked, and the reason lists the keys
  // gathered from both entries.
  const OpponentChoice unranked = team_opponent_pick(
      R"({"opponent_info_array": [{"team_race_set_id": 6}, {"a": 1}]})"_json, policy("safe", 0));
  EXPECT_EQ(unranked.team_race_set_id, 6);
  EXPECT_THAT(unranked.reason, HasSubstr("DID send: a, team_race_set_id"));
}

class TeamRace : public RunnerTest {
 protected:
  TeamRace() {
    for (const char* key :
         {"team_edit", "team_race_analyze", "team_race_start", "team_race_out", "load_career"}) {
      api.reply_always(key, team_of(5));
    }
    api.reply_always(
        "opponent_list",
        R"({"team_data_set": {"opponent_info_array": [{"team_race_set_id": 9}]}})"_json);
    // The other replies carry team rank 12 and speed rank 3, so these values make the changes 12
    // -> 10 and 3->4 in the result row.
    api.reply_always("team_race_end", R"({"team_data_set": {"final_win_type": 1,
      "team_info": {"team_rank": 10, "speed_rank": 4}}})"_json);
  }

  void run(const char* phase) {
    team_race_run(runner, reply_of(team_of(5)), DynObject{{"current_turn", 24}, {"phase", phase}});
  }
};

TEST_F(TeamRace, RunsFromTheLineupToTheResult) {
  run("full");
  EXPECT_EQ(
      api.sent(),
      "team_edit opponent_list team_race_analyze team_race_start team_race_end team_race_out");
  EXPECT_EQ(status_rows().back(), "team_race_done: WON | team rank 12 -> 10 (up) | SPD 3->4");
}

TEST_F(TeamRace, ARefusedEndStillLeavesTheRace) {
  // The win type and the new ranks come with the reply to this call, so once it is refused the
  // last row just says that the race is complete.
  api.refuse("team_race_end", 102);
  api.reply("team_race_out");
  run("end");
  EXPECT_EQ(api.sent(), "team_race_end team_race_out load_career");
  EXPECT_EQ(status_rows().back(), "team_race_done: team race complete");
}

TEST_F(TeamRace, AFailedRaceOutIsFollowedByAReload) {
  api.refuse("team_race_out", 208);
  run("out");
  EXPECT_EQ(api.sent(), "team_race_out load_career");
}

TEST_F(TeamRace, RepeatsKeepTheGamesLineupAndTheFourthEndsTheRun) {
  for (int count = 0; count < 3; ++count) {
    api.refuse("team_race_start", 205);
    run("full");
  }
  EXPECT_EQ(api.sent("team_edit").size(), 1u);
  EXPECT_TRUE(api.sent("team_race_end").empty());
  EXPECT_THAT(status_rows(), Contains(HasSubstr("divisions [1, 2, 3, 4, 5] (attempt 2)")));
  // No refusal is queued for this fourth run: the start would be accepted, so the throw comes from
  // the count of repeats.
  EXPECT_THROW(run("full"), CareerBlocked);
}

}  // namespace
}  // namespace velmor::career
