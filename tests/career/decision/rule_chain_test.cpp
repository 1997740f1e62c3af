/*
 * Tests which rule settles a turn when several could: rest, recreation, Wit in place of a rest,
 * finale, cure and plain training. A table runs single turns on fresh boards, and the tests on the
 * Rules fixture then cover rules that override each other or depend on an earlier turn. The last
 * parts check how condition names in a preset are matched and that a profile hint is only
 * recorded.
 */
#include "career/state/conditions.h"
#include "career/support/turn_board.h"
#include "core/json/json.h"

namespace velmor::career {
namespace {

using testing::HasSubstr;

// trainee is JSON laid over the board's default trainee, while preset replaces the board's preset
// as a whole. reason needs to be only the start of the given reason, so "Rest - " accepts any
// rest.
struct RuleCase {
  const char* trainee;
  const char* preset;
  i64 failure_rate;  // of every training
  i64 command;
  const char* reason;
};

TEST(RuleChain, EachRuleSettlesItsTurn) {
  // Neighbouring rows mark the limits. Energy 46 trains and 45 rests; a threshold stored as the
  // text "50" works like a number. Wit replaces a rest at 10% failure but not at 11%, and not on
  // turn 38. The same 40% failure means a rest on turn 72 and Wit on turn 73. With
  // prioritize_recreation alone Speed is still trained; a score gate of 200 turns the same mood
  // into recreation.
  const RuleCase cases[] = {
      {R"({"vital": 46})", "{}", 5, 101, "Trained Speed - v2 score 102 at 5% fail risk."},
      {R"({"vital": 45})", "{}", 5, 701, "Rest - energy 45 at/below 45."},
      {R"({"vital": 50})", R"({"rest_threshold": "50"})", 5, 701, "Rest - energy 50 at/below 50."},
      {R"({"vital": 23})", R"({"scoring_v2": {"wit_as_rest": 1}})", 10, 106,
       "Wit instead of Rest - it restores 5.0 energy at 10% failure"},
      {R"({"vital": 23})", R"({"scoring_v2": {"wit_as_rest": 1}})", 11, 701, "Rest - "},
      {R"({"vital": 23, "turn": 38})", R"({"scoring_v2": {"wit_as_rest": 1}})", 0, 701, "Rest - "},
      {R"({"vital": 69, "turn": 36})", R"({"scoring_v2": {"must_rest_before_summer": 1}})", 0, 701,
       "Rest before summer camp (energy 69 < 70)."},
      {R"({"motivation": 4, "turn": 60})", R"({"scoring_v2": {"must_rest_before_summer": 1}})", 0,
       301, "Recreation before summer camp - mood below Great."},
      {R"({"motivation": 4})",
       R"({"prioritize_recreation": 1, "scoring_v2": {"recreation_score_gate": 200}})", 0, 301,
       "Recreation - mood/energy low"},
      {R"({"motivation": 4})", R"({"prioritize_recreation": 1})", 0, 101, "Trained Speed"},
      {R"({"turn": 73})", R"({"scoring_v2": {"recreation_on_finale": 1}})", 0, 301,
       "Finale recreation - "},
      {R"({"turn": 73})", "{}", 40, 106, "Trained Wit on a finale turn"},
      {R"({"turn": 72})", "{}", 40, 701, "Rest - every facility is above the failure threshold."},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(fmt::format("{} {}", c.trainee, c.preset));
    // A new board for each row keeps what one turn remembers from reaching the next.
    TurnBoard board;
    board.trainee(json_loads_value(c.trainee));
    board.preset = json_loads_value(c.preset);
    for (DynValue& command : board.commands()) command.set("failure_rate", c.failure_rate);
    EXPECT_EQ(board.sent(), c.command);
    // This asks a second time on the same turn, so the row also relies on a repeated ask giving
    // the same answer.
    EXPECT_THAT(board.ask().reason, testing::StartsWith(c.reason));
  }
}

class Rules : public testing::Test, public TurnBoard {};

TEST_F(Rules, ARainbowWorthEnoughGoesBeforeRest) {
  preset = R"({"scoring_v2": {"rainbow_overrides_rest": true}})"_json;
  // The card placed on Speed is the one rainbow in the reason. At energy 30 its value goes before
  // the rest; at 29 the rest wins with the same card in place.
  partner(101, 1, 90);
  trainee(R"({"vital": 30})"_json);
  EXPECT_THAT(ask().reason,
              HasSubstr("Speed - 1 rainbow(s) worth 208.4 expected value at energy 30"));
  trainee(R"({"vital": 29})"_json);
  EXPECT_EQ(sent(), 701);
}

TEST_F(Rules, AnExtremeBurstGoesBeforeRestForTheEclipseEngine) {
  // The board is built for the default scenario, so the kind is switched here before the team data
  // is read.
  context.scenario_kind = ScenarioKind::UnityCup;
  trainee(R"({"vital": 5})"_json);
  data.set("team_data_set", R"({"command_info_array": [
      {"command_type": 1, "command_id": 103, "sp_soul_event_partner_array": [3]}]})"_json);
  // With the default engine the burst on 103 does not outweigh energy 5. Only the engine changes
  // before the next ask.
  EXPECT_EQ(sent(), 701);
  preset.set("training_engine", "eclipse");
  EXPECT_EQ(sent(), 103);
}

TEST_F(Rules, ADuelAndTheSeniorNudgeShowInTheRecord) {
  preset = R"({"scoring_v2": {"senior_highest_stat_nudge": 1.2}})"_json;
  // Stamina and power are tied at 600, yet the nudge goes to one candidate alone: the one at index
  // 1 has it and the one at index 2 does not.
  trainee(R"({"turn": 49, "stamina": 600, "power": 600})"_json);
  // The duel lifts Guts to a score of 500, which decides the turn whatever the nudge adds
  // elsewhere.
  data.set("ura_data_set", R"({"command_info_array": [
      {"command_type": 1, "command_id": 103, "versus_event_partner_id": 7}]})"_json);

  EXPECT_THAT(ask().reason, HasSubstr("Trained Guts - v2 score 500 (duel priority)"));
  const DynArray& candidates = inputs.training_candidates->items();
  EXPECT_EQ(candidates[1]["breakdown"]["senior_nudge"], 1.2);
  EXPECT_FALSE(candidates[2]["breakdown"].contains("senior_nudge"));
}

TEST_F(Rules, AskingTwiceInATurnGivesTheSameAnswerAndLogsItOnce) {
  trainee(R"({"turn": 50, "speed": 1040, "stamina": 1200, "power": 1200, "guts": 1200})"_json);
  preset = R"({"scoring_v2": {"energy_weight": 0}})"_json;
  partner(101, 1, 90);

  CapturedLog log;
  // Asking with true has to leave no trace: nothing is logged, and the allowance is still there
  // for the real ask that follows, which must reach the same answer.
  const StrategyStep first = ask(true);
  EXPECT_EQ(log.text(), "");
  EXPECT_EQ(ask().reason, first.reason);
  EXPECT_TRUE(log.contains("--> BOT DECISION (v2): Speed (Score: "));

  // The allowance to train past the buffer is spent only now.
  trainee(R"({"turn": 51})"_json);
  // The turn before used up the allowance, so Speed is no longer picked and 106 is.
  EXPECT_EQ(sent(), 106);
}

TEST_F(Rules, NoSecondOutingBeforeCampWhenTheMoodIsGoodEnough) {
  preset = R"({"prioritize_recreation": true, "motivation_threshold_year2": 3, "scoring_v2": {
      "recreation_score_gate": 500, "must_rest_before_summer": 1, "summer_recreation_mood_aware": 1}})"_json;
  // The first outing has to be really asked for on turn 35, because the next turn is judged with
  // it in mind. On turn 36 the mood is 4, and training is chosen although the rules for the time
  // before camp are on.
  trainee(R"({"turn": 35, "motivation": 3})"_json);
  EXPECT_EQ(sent(), 301);
  trainee(R"({"turn": 36, "motivation": 4})"_json);
  EXPECT_EQ(sent(), 101);
}

TEST_F(Rules, AListedConditionIsCuredWhileEnergyIsLow) {
  // A list may also be one text with commas, and "night-owl" is as good a spelling as "Night Owl".
  preset.set("cure_asap_conditions", "night-owl, Migraine");
  command(801).set("is_enable", 1);
  // The unreadable effect "x" is skipped and 5 still matches Migraine. Energy 85 is the highest at
  // which the cure is taken; 86 trains.
  trainee(R"({"chara_effect_id_array": ["x", 5], "vital": 85})"_json);
  EXPECT_EQ(sent(), 801);
  trainee(R"({"vital": 86})"_json);
  EXPECT_EQ(sent(), 101);
}

TEST(CureCondition, ReadsThePresetsNamesAsTheStoredPresetsSpellThem) {
  // A name is reduced to its letters and digits piece by piece. In a nested list the pieces are
  // whole strings, so "Night Owl" drops out because of its space while "Migraine" passes. A bare
  // number cannot be walked through, and a number inside a nested list has no isalnum, which gives
  // the two different errors.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"cure_asap_conditions": "Night Owl, Migraine", "effects": [5]})", "true"},
      {R"({"cure_asap_conditions": ["SlowMetabolism"], "effects": [4]})", "true"},
      {R"({"cure_asap_conditions": ["Slow Metabolism"], "effects": ["4"]})", "true"},
      {R"({"cure_asap_conditions": [["Night Owl"]], "effects": [1]})", "false"},
      {R"({"cure_asap_conditions": [["Migraine"]], "effects": [5]})", "true"},
      {R"({"cure_asap_conditions": "Migraine", "effects": ["x", null, 7, 0]})", "false"},
      {R"({"cure_asap_conditions": ",", "effects": [1, 2, 3]})", "false"},
      {R"({"cure_asap_conditions": [4], "effects": [4]})",
       "TypeError: 'int' object is not iterable"},
      {R"({"cure_asap_conditions": [[1]], "effects": [4]})",
       "AttributeError: 'int' object has no attribute 'isalnum'"},
      {R"({"effects": 5})", "TypeError: 'int' object is not iterable"},
  };
  for (const auto& [text, expected] : cases) {
    // The literal operator is called by name because the text is known only at run time, and it
    // needs the length as well.
    DynValue preset = operator""_json(text, std::strlen(text));
    // "effects" is a key of this table only; it carries the trainee's conditions in the same text
    // as the preset.
    const DynValue chara_info = DynObject{{"chara_effect_id_array", preset["effects"]}};
    std::string answer;
    const std::string error =
        error_of([&] { answer = cure_condition_check(chara_info, preset) ? "true" : "false"; });
    // answer is set only if nothing was thrown, so an error's text takes its place in the
    // comparison.
    EXPECT_EQ(error == "no error" ? answer : error, expected) << text;
  }
}

TEST_F(Rules, AProfileHintIsComparedButChangesNothing) {
  // The hint puts power first with a large coefficient, so that it is sure to disagree with the
  // normal choice of Speed.
  preset = R"({"_character_profile_hint": {"profile_id": "miler", "matched_via": "name",
      "overrides": {"stat_priority": ["power"], "priority_coefficient": 9}}})"_json;
  CapturedLog log;
  EXPECT_EQ(sent(), 101);
  EXPECT_EQ((*inputs.training_scorer_hint)["agree"], false);
  EXPECT_TRUE(log.contains("[profile hint] miler would train Power this turn, not Speed"));

  // A list where an object of overrides belongs makes the hint fail. That is logged, and the turn
  // is still settled as before.
  preset.slot("_character_profile_hint").set("overrides", DynArray{1});
  EXPECT_EQ(sent(), 101);
  EXPECT_TRUE(log.contains("profile hint unavailable"));
}

}  // namespace
}  // namespace velmor::career
