/*
 * Tests the turn decisions of the Grand Masters scenario: gains added by the goddesses, the value
 * of fragments, when a held wisdom is spent, and the races, cures and risky trainings around them.
 * Each test adjusts the board's reply data and then asks for a decision through ask() or sent().
 * Changes and the memory of earlier asks last for the whole test, so the order of the steps
 * matters.
 */
#include "career/grand_masters/venus.h"
#include "career/grand_masters/venus_fragments.h"
#include "career/grand_masters/venus_rows.h"
#include "career/support/turn_board.h"

namespace velmor::career {
namespace {

using testing::EndsWith;

class GrandMastersTurn : public testing::Test, public TurnBoard {
 protected:
  GrandMastersTurn() : TurnBoard(ScenarioKind::GrandMasters) {}

  DynValue& venus() { return data.slot("venus_data_set"); }
  // Replaces the whole spirit array, so a wisdom from an earlier call does not linger, and moves
  // the board to the given turn.
  void hold(i64 wisdom, i64 turn) {
    venus().set("spirit_info_array",
                DynArray{DynObject{{"spirit_num", 15}, {"spirit_id", wisdom}}});
    trainee(DynObject{{"turn", turn}});
  }
};

TEST_F(GrandMastersTurn, TheGoddessesGainsAreAddedOnceAndCanBeTakenOutAgain) {
  venus() = R"({"command_info_array": [{"command_id": 103, "params_inc_dec_info_array": [
      {"target_type": 4, "value": 3}, {"target_type": 1, "value": 40}]}]})"_json;
  // The data is asked about twice on purpose: adding the goddess gains a second time would give 14
  // and 80 below instead of 8 + 3 = 11 and 0 + 40 = 40.
  ask(true);
  EXPECT_EQ(sent(), 103);
  EXPECT_EQ(command(103)["params_inc_dec_info_array"], gain_rows({{1, 40}, {4, 11}, {10, -20}}));

  // Unfolding takes the same amounts out again, 11 back to 8 and 40 back to 0, and removes the
  // marker along with them.
  data = venus_reply_unfold(data);
  EXPECT_EQ(command(103)["params_inc_dec_info_array"], gain_rows({{1, 0}, {4, 8}, {10, -20}}));
  EXPECT_FALSE(command(103).contains("_gm_extra_applied"));
}

TEST_F(GrandMastersTurn, AFragmentCountsWhileTheSlotsCanStillBeFilled) {
  // The colour term works out as (2.05 - (2.05 + 1.7 + 1.7) / 3) / 2 * 14 = 1.63, recorded as 1.6.
  venus() = R"({"venus_chara_command_info_array": [
      {"command_type": 1, "command_id": 102, "spirit_id": 17, "is_boost": 1}]})"_json;
  // Yellow is worth 2.05 on turn 30, the others 1.7: its lead over their mean, halved, times 14.
  EXPECT_EQ(
      DynValue(venus_command_eval(data, preset).at(102).detail),
      R"js({"venus_fragments": 2, "venus_colour": "Byerley Turk (yellow)", "venus_income": 20.0,
                "venus_colour_term": 1.6})js"_json);
  // By turn 75 fragments no longer count, and the command gets no entry at all rather than one of
  // zero.
  trainee(R"({"turn": 75})"_json);
  EXPECT_TRUE(venus_command_eval(data, preset).empty());

  // Red at 3 behind blue at 4 is worth 0.4; level with blue at 3 it is worth 0.7.
  EXPECT_DOUBLE_EQ(goddess_colour_value(kRedGoddess, {{kRedGoddess, 3}, {kBlueGoddess, 4}}, 60),
                   0.4);
  EXPECT_DOUBLE_EQ(goddess_colour_value(kRedGoddess, {{kRedGoddess, 3}, {kBlueGoddess, 3}}, 60),
                   0.7);
}

TEST_F(GrandMastersTurn, AWisdomWaitsForAGoodTileButNotForLong) {
  // This ask is where the wisdom is first seen. Turn 20 is then 20 - 17 = 3 turns later, long
  // enough to spend it without a good tile.
  hold(kYellowGoddess, 17);
  EXPECT_EQ(ask().action, StepAction::Command);
  hold(kYellowGoddess, 20);
  EXPECT_THAT(ask().reason, EndsWith("held 3 turns - a held goddess collects no fragments"));

  // A different wisdom starts its own count, so on the same turn blue is still kept until a good
  // tile appears.
  hold(kBlueGoddess, 20);
  EXPECT_EQ(ask().action, StepAction::Command);
  // Both cards have to stand on the same training for it to count as a tile with two cards.
  partner(102, 1, 40);
  partner(102, 2, 85);
  EXPECT_EQ(ask().reason,
            "Goddess wisdom - Godolphin Barb (blue): a tile with 2 deck cards to hint");
  // A call already refused on this turn is not sent again; the turn goes on with an ordinary
  // command.
  inputs.refused_scenario_calls.push_back({20, "spirit_use"});
  EXPECT_EQ(ask().action, StepAction::Command);
}

TEST_F(GrandMastersTurn, RedIsKeptForTheGoddessRaceAndReplacesARest) {
  // Turn 47 still keeps red and turn 48 spends it.
  hold(kRedGoddess, 47);
  EXPECT_EQ(ask().action, StepAction::Command);
  hold(kRedGoddess, 48);
  EXPECT_EQ(ask().args,
            R"({"action": "spirit_use", "args": {"current_turn": 48}, "current_turn": 48})"_json);
  // trainee() changes only the fields it is given, so red is still held when energy falls to 10.
  trainee(R"({"turn": 50, "vital": 10})"_json);
  EXPECT_THAT(ask().reason, EndsWith("red instead of a rest (+50 energy, max motivation)"));
}

TEST_F(GrandMastersTurn, TheFinaleSpendsRedAndThenRaces) {
  // The race is the only command left, so whatever is not a scenario call has to be the race.
  commands() = {command_entry(kRaceCommandType, kRaceCommandId)};
  // Of the two programs the finale enters the later entry, 2850.
  data.set("race_condition_array", R"([{"program_id": 2841}, {"program_id": 2850}])"_json);
  hold(kRedGoddess, 78);
  EXPECT_EQ(ask().action, StepAction::ScenarioCall);
  // With the spending of red refused on this turn, the decision has to move on to the race instead
  // of repeating the call.
  inputs.refused_scenario_calls.push_back({78, "spirit_use"});
  EXPECT_EQ(ask().reason, "Grand Masters finale (program 2850)");
}

TEST_F(GrandMastersTurn, AGoddessRaceIsWalkedThroughItsPhases) {
  // The later race, number 2, is listed first. Its rank 1 is the placing reported below, not the
  // rank 3 of race 1.
  venus() = R"({"venus_race_condition": {"program_id": 1203}, "venus_race_history_array": [
      {"turn": 30, "race_num": 2, "result_rank": 1}, {"turn": 30, "race_num": 1, "result_rank": 3}]})"_json;
  trainee(R"({"playing_state": 13})"_json);
  EXPECT_EQ(ask().args["args"], R"({"current_turn": 30, "is_short": 1})"_json);
  trainee(R"({"playing_state": 15})"_json);
  EXPECT_EQ(ask().reason, "Goddess race t30 (program 1203): venus_race_out - she placed 1");
  EXPECT_TRUE(ask().first_send);
}

TEST_F(GrandMastersTurn, SlowMetabolismIsCuredUnlessSpeedIsCapped) {
  command(801).set("is_enable", 1);
  // At 999 of 1000 speed can still grow, so the cure is worth a turn; at the cap it is not,
  // although the condition remains.
  trainee(R"({"chara_effect_id_array": [4], "speed": 999, "default_max_speed": 1000})"_json);
  EXPECT_EQ(sent(), 801);
  trainee(R"({"speed": 1000})"_json);
  EXPECT_EQ(ask().args["command_type"], kTrainingCommandType);
}

TEST_F(GrandMastersTurn, ARiskyCaptureTakesTheRichTileInsteadOfResting) {
  preset.set("_capture_risky", true);
  trainee(R"({"vital": 30})"_json);
  // The range of failure rates that is accepted runs from 20 to 40, both included. At 19 and at 41
  // the turn is a rest.
  for (const auto& [rate, id] : {std::pair(19, 701), {20, 101}, {40, 101}, {41, 701}}) {
    command(101).set("failure_rate", rate);
    EXPECT_EQ(sent(), id) << rate;
  }
}

}  // namespace
}  // namespace velmor::career
