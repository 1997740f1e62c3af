/*
 * Tests the scoring that compares a turn's trainings. The fixture holds the board, preset and
 * tables, and score() builds a scorer from them anew, so a test can change one thing and compare
 * two results. The preset's training_engine picks the formula: the default sum of terms, eclipse
 * with rank points, or galaxy with gaps. Limits on risk and on stat caps are tested beside the
 * sums, and the Unity Cup and Grand Live data add terms of their own.
 */
#include "career/scoring/rank_points.h"
#include "career/scoring/training_scorer.h"
#include "career/scoring/unity_score.h"
#include "career/support/turn_board.h"
#include "core/value/floats.h"

namespace velmor::career {
namespace {

class Scoring : public testing::Test, public TurnBoard {
 protected:
  // Reads data, preset and spent_ at each call, so changes made between two calls take effect at
  // once.
  TrainingCandidate score(i64 command_id = 101, ScenarioKind kind = ScenarioKind::UraFinale) {
    ScenarioBoard board{.kind = kind};
    board.commands.emplace(data,
                           kind == ScenarioKind::UnityCup ? "team_data_set" : "live_data_set");
    return TrainingScorer(board, data["chara_info"], preset, tables, spent_)
        .training_option_evaluate(command(command_id));
  }
  TurnInputs turn_inputs() {
    return scoring_v2_turn_config(data["chara_info"], preset, tables, ScenarioKind::GrandLive);
  }
  // Replaces the whole scoring_v2 block, so settings from an earlier call do not linger.
  void config(const DynValue& block) { preset.set("scoring_v2", block); }

  // Stats that have used up their one training past the buffer.
  std::vector<Stat> spent_;
};

TEST(RankPoints, FollowTheGamesTable) {
  for (const auto& [stat, points] : {std::pair(0, 0),
                                     {1, 1},
                                     {50, 25},
                                     {100, 66},
                                     {1199, 3835},
                                     {1200, 3841},
                                     {1201, 3849},
                                     {1684, 9155},
                                     {1700, 9379}}) {
    EXPECT_EQ(stat_rank_points(stat), points) << stat;
  }
  // A gain of 10 from 1195 would reach 1205, but only the part up to the limit of 1200 counts.
  EXPECT_EQ(rank_points_gain(10, 1195, 1200), stat_rank_points(1200) - stat_rank_points(1195));
}

TEST(FloatSum, MakesUpForRounding) {
  // Plain addition gives 0.6000000000000001 here, and 0.0 in the next case because 1e16 + 1 rounds
  // back to 1e16.
  EXPECT_EQ(py_sum_floats(std::vector{0.1, 0.2, 0.3}), 0.6);
  EXPECT_EQ(py_sum_floats(std::vector{1e16, 1.0, -1e16}), 1.0);
}

TEST_F(Scoring, RawScoreIsTheSumOfItsTerms) {
  partner(101, 1, 60);
  partner(101, 2, 70);
  command(101).set("level", 3);

  // 400 of a target of 759 is band 3; Speed is first of five; level 3 boosts by half of 0.75.
  const double stat = 26 * 2.0 * 3.5 * 1.375;
  const double bonds = (0.7 + 0.65) / 14.4 * 100;
  const TrainingCandidate speed = score();
  // Energy stands outside the 1.26 factor: 150.15 + 0.94 + 15 is 166.09, times 1.26 is 209.27,
  // less 40 leaves 169.27. The 40 is twice the -20.0 that the log shows.
  EXPECT_NEAR(speed.score, -40 + (0.6 * stat + 0.1 * bonds + 0.3 * 50) * 1.26, 1e-9);
  EXPECT_EQ(
      training_eval_log(speed),
      "[EVAL-V2] Speed   | Final:    169.3 | Stat: 250.2 | Rel: 9.4 | Misc: 50.0 | Nrg: -20.0 | "
      "Lvl 3 | Ant x1.26 | Fail:  0% PASS");
}

TEST_F(Scoring, RankScoreUsesTheTunedWeightsWhateverThePresetSays) {
  // The engine name is matched despite its capital and outer spaces. The two settings are extreme,
  // so the score would shift visibly if either were read.
  preset =
      R"({"training_engine": " Eclipse ", "scoring_v2": {"energy_weight": 50, "priority_coefficient": 9}})"_json;
  // Each row pairs a target with a change: 1 is Speed, 30 skill points and 10 energy.
  command(101).set("params_inc_dec_info_array", gain_rows({{1, 10}, {30, 4}, {10, -20}}));

  const double scale = 2.4 / 3.200833333333333;
  const double stat = 26 * scale + 0.108 * (10 * 2.0 * 3.5);
  const TrainingCandidate speed = score();
  EXPECT_NEAR(speed.score, scale * 4 * 1.32 - 20 * 1.59 + 1.05 * stat + 0.38 * 50, 1e-9);
  // 26 rank points for 10 Speed plus 4 skill points at 1.32 make 31.28, here without the scale.
  EXPECT_EQ(speed.rank_pts, 31.3);
}

TEST_F(Scoring, GalaxyScoreWeighsGainsByTheirGap) {
  preset =
      R"({"training_engine": "galaxy", "scoring_v2": {"stat_priority": ["speed", "power"]}})"_json;
  trainee(R"({"speed": 600, "power": 950, "proper_distance_mile": 7})"_json);
  // The bond of 80 makes this partner the one rainbow in the log; the other, at 40, still counts
  // among the two of Rel.
  partner(101, 1, 80);
  partner(101, 2, 40);
  command(101).set("params_inc_dec_info_array", gain_rows({{1, 10}, {3, 5}, {30, 6}}));
  command(101).set("tips_event_partner_array", DynArray{1});
  command(101).set("level", 3);

  EXPECT_NEAR(score().score, 46.014375, 1e-9);
  EXPECT_EQ(
      training_eval_log(score()),
      "[EVAL-GX] Speed   | Final:     46.0 | Gap: 5.18 | Rel: 1.5(2p) | Misc: 14.0 | RBx1.5(1) | "
      "Lvlx1.38 | Fail:  0% PASS");
  trainee(R"({"speed": 1100})"_json);
  EXPECT_EQ(score().skipped, "stat_capped");
  // Speed is still capped, so the new reason shows that risk is checked before the cap.
  command(101).set("failure_rate", 21);
  EXPECT_EQ(score().skipped, "failure_too_high");
}

TEST_F(Scoring, TheJuniorYearCountsOnlyBonds) {
  partner(101, 1, 0);
  trainee(R"({"turn": 24})"_json);
  EXPECT_EQ(DynValue(training_candidate_eval(score())),
            R"({"mode": "junior", "rel": 3.25, "fail": 0, "fail_ok": true, "fail_threshold": 20.0,
                "facility": "Speed", "stat_idx": 0})"_json);
  // Forty times the bond value of 3.25; the training's stat gain leaves no trace.
  EXPECT_EQ(score().score, 130);
}

TEST_F(Scoring, OneRainbowMayGoPastTheBufferUnderTheCap) {
  trainee(R"({"turn": 50, "speed": 1040})"_json);
  // 1040 is itself below 1055, but the gain of 26 would take it to 1066, past the effective cap.
  EXPECT_EQ(score().gate, "buffer (1040/1055 eff-cap)");
  // A bond of 80 turns the training into a rainbow, which may pass the buffer but not the hard
  // cap.
  partner(101, 1, 80);
  EXPECT_TRUE(score().over_buffer);
  // With Speed's allowance spent, the same rainbow scores nothing.
  spent_ = {Stat::Speed};
  EXPECT_EQ(score().score, 0);
  trainee(R"({"speed": 1200})"_json);
  EXPECT_EQ(score().gate, "capped (1200/1200)");
}

TEST_F(Scoring, RiskPassesUpToTheLimitAndCanDiscountTheScore) {
  const double safe = score().score;
  // 20 equals the default limit and still passes; in EV mode it lowers the score instead.
  command(101).set("failure_rate", 20);
  config(R"({"fail_mode": "EV"})"_json);
  EXPECT_NEAR(score().score, safe * 0.72, 1e-9);
  command(101).set("failure_rate", 30);
  EXPECT_FALSE(score().fail_ok);
  // This drops EV mode as well. A rate of 30 now passes because the gain of 26 is large enough;
  // the table in the next test shows that 19 is not.
  config(R"({"risky_training": true})"_json);
  EXPECT_TRUE(score().fail_ok);
}

// The figures that the scorer's own documentation works out, one row each.
TEST_F(Scoring, TheDocumentedFiguresComeOutExactly) {
  struct Row {
    const char* trainee;
    const char* config;
    std::initializer_list<std::pair<int, double>> gains;
    i64 failure_rate;
    // A plain function pointer, so the lambdas assigned to it must not capture anything.
    std::string (*shown)(const TrainingCandidate&);
    const char* expected;
  };
  const auto energy = [](const TrainingCandidate& c) { return py_str(c.nrg); };
  const auto gate = [](const TrainingCandidate& c) { return c.gate.value_or("none"); };
  const auto passes = [](const TrainingCandidate& c) {
    return std::string(c.fail_ok ? "pass" : "fail");
  };
  // Dereferences sp_val, so it belongs only in rows that give it a value.
  const auto skill_points = [](const TrainingCandidate& c) { return py_str(DynValue(*c.sp_val)); };
  const auto ev = [](const TrainingCandidate& c) { return py_str(DynValue(*c.ev_factor)); };
  // Energy changes stop at full and at empty: 90 + 30 counts as 10, and 10 - 30 as -10. Results
  // are compared as Python text, which also tells 10 from 10.0.
  const Row rows[] = {
      {R"({"vital": 90})", "{}", {{1, 26}, {10, 30}}, 0, energy, "10"},
      {R"({"vital": 50})", "{}", {{1, 26}, {10, -20.5}}, 0, energy, "-20.5"},
      {R"({"vital": 10})", "{}", {{1, 26}, {10, -30}}, 0, energy, "-10"},
      {R"({"skill_point": 1200})",
       R"({"sp_weight": 1})",
       {{1, 26}, {30, 10}},
       0,
       skill_points,
       "1.5"},
      // From the senior year on, the buffer also leaves room for the finale races still ahead.
      {R"({"turn": 75, "speed": 1050})", "{}", {{1, 26}}, 0, gate, "buffer (1050/1070 eff-cap)"},
      {R"({"turn": 79, "speed": 1050})", "{}", {{1, 26}}, 0, gate, "none"},
      {R"({"turn": 48, "speed": 1050})", "{}", {{1, 26}}, 0, gate, "none"},
      {R"({"turn": 50, "speed": 1200})", "{}", {{1, 26}}, 0, gate, "capped (1200/1200)"},
      {"{}", R"({"max_failure_chance": 20.0})", {{1, 26}}, 20, passes, "pass"},
      {"{}", R"({"max_failure_chance": 20.0})", {{1, 26}}, 21, passes, "fail"},
      {"{}", R"({"risky_training": true})", {{1, 25}}, 30, passes, "pass"},
      {"{}", R"({"risky_training": true})", {{1, 19}}, 30, passes, "fail"},
      {"{}", R"({"fail_mode": "EV"})", {{1, 26}}, 20, ev, "0.72"},
      // A risk past certainty discounts to nothing, for a limit that lets such a training pass.
      {"{}", R"({"fail_mode": "EV", "max_failure_chance": 200.0})", {{1, 26}}, 150, ev, "0.0"},
  };
  for (const Row& row : rows) {
    // The operator is called by name because the suffix form works only on literals.
    trainee(operator""_json(row.trainee, std::strlen(row.trainee)));
    config(operator""_json(row.config, std::strlen(row.config)));
    command(101).set("params_inc_dec_info_array", gain_rows(row.gains));
    command(101).set("failure_rate", row.failure_rate);
    EXPECT_EQ(row.shown(score()), row.expected) << row.trainee << " " << row.config;
    // Puts back the four trainee fields that rows change. Config, gains and failure rate need no
    // reset, as each row sets them itself.
    trainee(R"({"turn": 30, "vital": 80, "speed": 400, "skill_point": 0})"_json);
  }
}

TEST_F(Scoring, EnergyCountsOnlyBetweenEmptyAndFull) {
  trainee(R"({"vital": 98})"_json);
  // From 98 there is room for only 2 up to the full 100, whatever the command would restore.
  EXPECT_EQ(py_str(score(106).nrg), "2");
  trainee(R"({"vital": 10})"_json);
  // The training costs 20, but only 10 is there to lose.
  EXPECT_EQ(py_str(score().nrg), "-10");
}

TEST_F(Scoring, AMalformedSettingFailsOnlyWhereItIsRead) {
  // Errors carry Python's wording and rules. A string can be indexed like a list, so "54321"
  // serves, while a list of one is too short for the band looked up. risky_min_stat_gain goes
  // unread while risky_training is off.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"risky_min_stat_gain": null})", "no error"},
      {R"({"ratio_multipliers": "54321"})", "no error"},
      {R"({"ratio_multipliers": [9]})", "IndexError: list index out of range"},
      {R"({"stat_targets_mode": "custom", "stat_targets": ["900"]})",
       "TypeError: can't multiply sequence by non-int of type 'float'"},
      {R"({"max_failure_chance": null})",
       "TypeError: float() argument must be a string or a real number, not 'NoneType'"},
      {"[1]", "AttributeError: 'list' object has no attribute 'get'"}};
  for (const auto& [block, error] : cases) {
    config(operator""_json(block, std::strlen(block)));
    EXPECT_EQ(error_of([&] { score(); }), error) << block;
  }
}

TEST_F(Scoring, TargetsComeFromTheClosestRowOfTheTable) {
  trainee(R"({"turn": 60, "proper_distance_mile": 7, "proper_distance_middle": 7})"_json);
  tables.stat_targets = R"({"3": {"mile|pace": [1, 2], "mile": [1100, 600, 900, 400, 300],
                                  "long": [900, 1000, 800, 2, 1]}})"_json;
  // Mile and middle tie at 7 and the table has no middle row, so mile supplies the targets. Its
  // last two values come out swapped, because the table orders those two stats the other way
  // round.
  EXPECT_THAT(turn_inputs().stat_targets, testing::ElementsAre(1100, 600, 900, 300, 400));
  config(R"({"spark_target_floor": true})"_json);
  // The floor lifts the third target from 900 to 1100 and leaves the other four as they were.
  EXPECT_THAT(turn_inputs().stat_targets, testing::ElementsAre(1100, 600, 1100, 300, 400));

  // One race by its program and one by its instance; the tie goes to the longer distance.
  tables.program_distance = {{"1", 1200}, {"2", 2401}};
  // 100201 is a race instance, so it is traced back to program 2 and its distance of 2401, which
  // counts as long.
  tables.program_race_instance = {{"2", "100201"}};
  preset =
      R"({"extra_race_list": [1, 100201], "scoring_v2": {"target_distance_mode": "Schedule"}})"_json;
  EXPECT_EQ(turn_inputs().target_distance, TargetDistance::Long);
}

TEST_F(Scoring, UnityCupAddsGaugesBurstsAndPreference) {
  const double base = score().score;
  data.set("team_data_set", R"({"command_info_array": [{"command_type": 1, "command_id": 101,
      "guide_event_partner_array": [5, 120, 130], "soul_event_partner_array": [1, 2],
      "sp_soul_event_partner_array": [3]}]})"_json);
  const TrainingCandidate speed = score(101, ScenarioKind::UnityCup);
  // The logged Team figure already includes the preference: 500 + 1600 + 1350 + 200 = 3650.
  EXPECT_EQ(speed.score, base + (500 + 1600 + 1350 + 200));
  EXPECT_THAT(
      training_eval_log(speed),
      testing::HasSubstr("| Team: +3650 | Burst: 2 | Extreme: 1 | Fill: 3(1 sup) | Pref: +200 "
                         "| Rel: 0.0 | RB: 0 | xPhase: 1.00 |"));
}

TEST_F(Scoring, UnityCupByRankPointsCountsOnlyGaugesThatHaveNotBurst) {
  preset.set("training_engine", "eclipse");
  // Member 103 has soul_event_state 1, a gauge that has already burst, so only 101 and 102 count
  // as gauges to fill.
  data.set("team_data_set", R"({"evaluation_info_array": [
      {"member_state": 1, "target_id": 101, "soul_threshold_id": 3},
      {"member_state": 1, "target_id": 102, "soul_threshold_id": 5},
      {"member_state": 1, "target_id": 103, "soul_threshold_id": 2, "soul_event_state": 1}],
    "command_info_array": [{"command_type": 1, "command_id": 101,
      "guide_event_partner_array": [101, 102, 103], "sp_soul_event_partner_array": [103]}]})"_json);
  // Has to follow the team data and precede the scoring, since its result reaches the scorer
  // through data.
  unity_eclipse_annotate(data);

  const double hint = 18.7 * 1.5;
  const double points = (15 + hint) * 8 + 480 + (hint + 2.6 * 22 + 1.32 * 5 + 15) * 2;
  // Subtracting the score of the same board without team terms leaves their share: 1038.1 points
  // times 0.7498, about 778.4.
  EXPECT_NEAR(score(101, ScenarioKind::UnityCup).score - score().score,
              points * 2.4 / 3.200833333333333, 1e-9);
}

TEST_F(Scoring, GrandLiveCreditsTokensAndIgnoresItsOwnCharacters) {
  // Set before base is taken, so both scores carry the same risk.
  command(101).set("failure_rate", 20);
  const double base = score().score;
  // 1001 is one of the scenario's own characters and must add no bond term, which leaves the
  // tokens as the whole difference.
  command(101).set("training_partner_array", DynArray{1001});
  data.set("live_data_set", R"({"command_info_array": [{"command_type": 1, "command_id": 101,
      "performance_inc_dec_info_array": [{"value": 1}, {"value": 2}]}]})"_json);
  const TrainingCandidate speed = score(101, ScenarioKind::GrandLive);
  // The two token gains, 1 + 2, make a yield of 3, worth 1.2 in the score at this failure rate.
  EXPECT_NEAR(speed.score, base + 1.2, 1e-9);
  EXPECT_EQ(speed.extras["perf_token_yield"], 3.0);
}

}  // namespace
}  // namespace velmor::career
