/*
 * Checks the records a career leaves behind: history rows with their reasons, trace and snapshot
 * files, the turn header with its charts, and the fan checkpoints. The tests share a state on turn
 * 34 and a small race table in which program 7 is Oaks. Results are mostly read back through
 * status(), otherwise from the log or the run's files.
 */
#include "career/history/decision_trace.h"
#include "career/history/race_reasons.h"
#include "career/history/turn_history.h"
#include "career/support/runner_fixture.h"
#include "career/turn/fan_checkpoints.h"
#include "career/turn/turn_header.h"

namespace velmor::career {
namespace {

class TurnRecords : public RunnerTest {
 protected:
  TurnRecords() {
    data::RouteTables tables;
    tables.race_map.program.set(
        7, R"({"race_instance_id": 100901, "name": "Oaks", "need_fan_count": 6000})"_json);
    // With turn 34 and 8500 fans, race 1 is a goal 500 fans short, and race 2 asks for program 7,
    // whose 6000 fans are met. Race 3 was due on turn 12, which is past, and gives no checkpoint.
    tables.race_map.route_race_by_id = {
        {1, {.turn = 40, .condition_type = 3, .condition_value_1 = 9000}},
        {2, {.turn = 40, .condition_id = 7, .condition_type = 1}},
        {3, {.turn = 12, .condition_id = 8, .condition_type = 1}}};
    use_game_data({.route_tables = std::make_shared<const data::RouteTables>(std::move(tables))});
  }

  // Returns the newest row of the published history. The arguments are taken by value, so adding
  // the turn leaves the caller's copy unchanged.
  DynValue record(StepAction action, DynValue args, std::string reason = "") {
    args.set("current_turn", turn.turn);
    turn_history_record(runner, turn, {.action = action, .args = args, .reason = reason});
    return status("action_history").items().back();
  }

  TurnContext turn = turn_of(R"({
    "chara_info": {"turn": 34, "vital": 30, "max_vital": 100, "motivation": 4, "speed": 400,
                   "wiz": 200, "fans": 8500, "route_race_id_array": [1, 2, 3]},
    "home_info": {"command_info_array": [
      {"command_type": 1, "params_inc_dec_info_array": [{"target_type": 2, "value": 14},
                                                        {"target_type": 30, "value": 4}]},
      {"command_type": 7, "speed": 99}]}})"_json);
};

TEST_F(TurnRecords, ATrainingRowSaysWhatItBeat) {
  turn.career_state.set("_training_eval", R"({"wit": 12, "power": 41.6, "speed": 38.2})"_json);
  const DynValue row =
      record(StepAction::Command, R"({"command_type": 1, "command_id": 601})"_json, " rainbow ");

  EXPECT_EQ(row["detail"], "HP 30/100 | MOOD Good | SPD 400 STA 0 PWR 0 GUT 0 WIT 200 SP 0");
  // The chosen speed, 38.2, is set against the highest of the others, power's 41.6, even though
  // that is the better score. Both are rounded, and the spaces around the given reason are
  // trimmed.
  EXPECT_EQ(row["reasoning"], R"(["rainbow", "Chose speed (38) over next-best power (42).",
                            "HP is low (30/100), so this training had to beat resting."])"_json);
  EXPECT_EQ(status("turn_details")["34"]["facility"], "Speed");
  EXPECT_EQ(status("last_state_snapshot")["fans"], 8500);
}

TEST_F(TurnRecords, RowsNameTheirActionAndARepeatKeepsOneRow) {
  const std::pair<DynValue, std::string> cases[] = {
      {R"({"command_type": 3, "command_id": 0, "command_group_id": 304})"_json, "recreation 304"},
      {R"({"command_type": 3, "select_id": 9003})"_json, "recreation Etsuko Otonashi"},
      {R"({"command_type": 8, "command_id": 801})"_json, "medic "},
      {R"({"command_type": 2, "command_id": 201})"_json, "command 2 201"},
  };
  for (const auto& [command, expected] : cases) {
    record(StepAction::Command, command);
    // The same command on the same turn must not add a row, while the four different commands each
    // keep their own although they share turn 34.
    const DynValue row = record(StepAction::Command, command);
    EXPECT_EQ(fmt::format("{} {}", row["action"], row["facility"]), expected);
  }
  EXPECT_EQ(status("action_history").size(), std::size(cases));
  EXPECT_EQ(runner.career.action_history, status("action_history"));
}

TEST_F(TurnRecords, ARaceRowGivesTheAdvisorsReasonAndTheStreakIsWarnedOfOnce) {
  RaceAdvisorState& races = runner.career.races.state;
  // Races on turns 32 and 33 make the one on turn 34 the third in a row.
  races.race_turns = {32, 33};
  race_decision_note(races, 34, 7, "fan_goal",
                     {{"goal", R"({"required": 10000, "deadline": 36, "current": 8500})"_json}});

  const DynValue row = record(StepAction::Race, DynObject{{"program_id", 7}});
  EXPECT_EQ(row["facility"], "7 100901 Oaks");
  EXPECT_THAT(row["reasoning"].items(),
              testing::ElementsAre(
                  "Fan-goal protection: a career goal needs 10,000 fans by turn 36; she has 8,500.",
                  "Energy 30/100, mood Good.", testing::_));

  const StrategyStep race{.args = R"({"program_id": 7, "current_turn": 34})"_json};
  race_streak_warning(runner.career, turn.career_state, race);
  race_streak_warning(runner.career, turn.career_state, race);
  // Two parts mean that the text occurs once, although the warning was asked for twice.
  EXPECT_EQ(split(log.text(), "Oaks is her 3rd race in a row.").size(), 2u);
}

TEST_F(TurnRecords, ATraceLineCarriesTheStrategysNotesAndCountsItsHint) {
  turn.career_state.set("_training_scorer_hint", R"({"agree": false, "turn": 34})"_json);
  // Eleven writes on one turn: each adds a line and counts the hint again, while the recent list
  // stops at ten.
  for (int i = 0; i < 11; ++i) decision_trace_write(runner, turn, {.reason = "é"});

  const std::string file = runtime.read("decision_traces/run-1.jsonl");
  EXPECT_EQ(py_splitlines(file).size(), 11u);
  EXPECT_EQ(py_splitlines(file)[0],
            R"({"ts": 1750000000.0, "turn": 34, "action": "idle", "reason": "é", )"
            R"("training_scorer_hint": {"agree": false, "turn": 34}})");
  EXPECT_EQ(status("training_scorer_hint")["disagreed"], 11);
  EXPECT_EQ(status("training_scorer_hint")["recent"].size(), 10u);
}

TEST_F(TurnRecords, ARunFileThatFailsIsGivenUpAloneAndOnlyForThisCareer) {
  // A plain file stands where the folder should go, so the first snapshot fails. The second
  // creates nothing although the obstacle is gone by then, because snapshots have been given up;
  // the decision trace is not affected.
  const Path obstacle = runtime.write("state_snapshots", "not a folder");
  state_snapshot_write(runner, turn.career_state);
  platform::remove_file(obstacle);
  state_snapshot_write(runner, turn.career_state);
  decision_trace_write(runner, turn, {});

  EXPECT_THAT(status("observability_error").text(), testing::StartsWith("snapshot: "));
  EXPECT_FALSE(path_exists(obstacle));
  EXPECT_TRUE(status("last_decision_trace").truthy());

  // A new career clears the failure, so the folder can now be created and the snapshot written.
  runner.reset_career();
  state_snapshot_write(runner, turn.career_state);
  EXPECT_TRUE(is_file(obstacle / "run-1.jsonl"));
}

TEST_F(TurnRecords, ANewTurnIsWaitedForAndChartedOnce) {
  StepMemory memory;
  for (i64 number = 1; number <= 100; ++number) {
    // Integer division gives 0, 1, 1, 2, 2 and so on up to 49, 49, 50: 51 different turns in 100
    // passes, with one pause for each.
    turn.career_state.slot("data").slot("chara_info").set("turn", number / 2);
    turn_header_refresh(runner, turn, memory);
    turn_home_read(run_state, turn);
  }
  EXPECT_EQ(api.pauses.size(), 51u);
  EXPECT_EQ(status("date_history").items().front(), 3);
  // The 48 entries fit turns 3 to 50. Each is 14, the training's value for target type 2, without
  // the 4 for type 30 or the 99 on the other command.
  EXPECT_EQ(status("score_history"), DynArray(48, 14));
  EXPECT_TRUE(log.contains("--- Turn 50 | HP 30/100 | Mood: Good | SPD 400 STA 0 PWR 0 GUT 0"));
}

TEST_F(TurnRecords, FanCheckpointsListEntryGatesAndFanGoalsByDeadline) {
  turn_fan_status(runner, turn.turn_info());

  std::vector<std::string> shown;
  for (const DynValue& row : py_items(status("fan_goal"))) {
    shown.push_back(fmt::format("{} [{}] {} short, {} turns", row["kind"], row["race_name"],
                                row["shortfall"], row["turns_left"]));
  }
  // Both are due on turn 40, so 40 - 34 leaves 6 turns. The gate shows 0 short rather than its
  // surplus of 2500 fans.
  EXPECT_THAT(shown, testing::ElementsAre("entry_gate [Oaks] 0 short, 6 turns",
                                          "fan_goal [] 500 short, 6 turns"));
  EXPECT_EQ(status("last_fans"), 8500);
}

}  // namespace
}  // namespace velmor::career
