/*
 * Tests the race rules from the bottom up: how a gain is reduced and capped, how a race pays by
 * grade and place, how likely a target is met, and which past races fulfil a route target. The
 * later tests run whole race turns through sim_step without the race model, where a fitted chance
 * or a forced outcome mode decides the result. Random results are checked either by the draw
 * counter, which must move by an exact amount, or by frequencies over many fixed streams. Expected
 * chances are computed again in the tests from the same formula.
 */
#include <cmath>

#include "engines/gm_world/gm_world_model.h"
#include "engines/simulator/race_outcomes.h"
#include "engines/simulator/sim_step.h"
#include "engines/simulator/stat_gains.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

TEST(StatGains, PastTwelveHundredCountsHalfAndTheCapHolds) {
  struct Row {
    i64 gain, value, cap, expected;
  };
  // The part above 1200 is halved: 30 at 1190 gives 10 in full and 20 / 2 = 10, so 20. Halves
  // round down, as 10 at 1195 gives 5 + 2 = 7, but a positive excess pays at least 1, as 1 at 1250
  // shows. The cap limits what is left, a value already over its cap gains 0, and losses pass
  // unchanged.
  for (const Row r : {Row{30, 1250, 2000, 15}, Row{1, 1250, 2000, 1}, Row{30, 1190, 2000, 20},
                      Row{2, 1199, 2000, 2}, Row{30, 1190, 1195, 5}, Row{3, 1199, 2000, 2},
                      Row{5, 1200, 1100, 0}, Row{-7, 1250, 1200, -7}, Row{10, 1195, 2000, 7}}) {
    EXPECT_EQ(stat_gain_effective(r.gain, r.value, r.cap), r.expected) << r.gain << " " << r.value;
  }
  SimSnapshot s;
  s.stats = {100, 1210, 5, 1000, 50};
  s.max_stats = {1200, 2000, 1200, 1200, 60};
  // Stat 1 starts above 1200 and gets half of its 10, and stat 4 stops at its cap of 60. There is
  // no floor at zero: 5 - 9 stays at -4.
  apply_stat_gains(s, {10, 10, -9, 0, 20});
  EXPECT_EQ(s.stats, (std::array<i64, 5>{110, 1215, -4, 1000, 60}));
}

TEST(StatGains, ShuffleDrawsOnlyThePlacesThatPay) {
  SimRng none = sim_rng_at_site(1, 2, 0x10, 30);
  EXPECT_EQ(shuffle_stat_order(0, none), (std::array<std::size_t, 5>{0, 1, 2, 3, 4}));
  // With no place to pay, the counter must not move, since an extra draw would shift the later
  // draws from the same generator.
  EXPECT_EQ(none.counter, sim_rng_at_site(1, 2, 0x10, 30).counter);
  for (i64 n : {3, 4, 5}) {
    SimRng rng = sim_rng_at_site(1, 2, 0x10, 30);
    const u32 before = rng.counter;
    auto order = shuffle_stat_order(n, rng);
    // Each paying place costs one draw, but five places need only four, because the last stat is
    // then the only one left.
    EXPECT_EQ(rng.counter - before, static_cast<u32>(std::min<i64>(n, 4)));
    // Sorting shows that the result is still a permutation, with no stat lost or paid twice.
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, (std::array<std::size_t, 5>{0, 1, 2, 3, 4}));
  }
}

TEST(RaceRewards, PayByGradeAndPlace) {
  // The order is reversed so that it can be told from index order: a race that pays four stats
  // pays 4, 3, 2 and 1 and leaves stat 0 without a gain.
  const std::array<std::size_t, 5> order{4, 3, 2, 1, 0};
  struct Row {
    i64 grade, place, bonus;
    bool boosted;
    std::array<i64, 5> stats;
    i64 points;
  };
  // Places count from 0 here, so 0 is a win. The bonus is a percentage and fractions are dropped:
  // 35 points with 20 percent give 35 x 120 / 100 = 42.
  for (const Row& r :
       {Row{100, 0, 20, false, {3, 3, 3, 3, 3}, 54}, Row{100, 0, 20, true, {4, 4, 4, 4, 4}, 72},
        Row{300, 2, 20, false, {0, 1, 1, 1, 1}, 42}, Row{500, 5, 20, false, {0, 0, 1, 1, 1}, 24},
        Row{200, 1, 0, false, {0, 2, 2, 2, 2}, 35}}) {
    const RaceRewardGains g = race_reward_gains(r.grade, r.place, r.bonus, r.boosted, order);
    EXPECT_EQ(g.stats, r.stats) << r.grade << " " << r.place;
    EXPECT_EQ(g.skill_points, r.points) << r.grade << " " << r.place;
  }
  EXPECT_EQ(race_grade_label(500), "other");
  EXPECT_EQ(race_grade_label(700), "PreOP");
}

// Cutting the weight list short lets a test check that a model with fewer weights than terms still
// works.
SimWorld risk_world(std::size_t objective_weights = 11) {
  GmWorldModel model;
  model.race_model.obj_w = {0.5, 1.0, -0.2, -0.3, -0.3, 0.4, -0.5, 1.0, 0.5, -0.1, -0.6};
  model.race_model.obj_w.resize(objective_weights);
  model.race_model.vol_w = {0.3, 1.2, -0.4, 0.5};
  // These are the coefficients of a quadratic in the turn, constant first: on turn 24 the expected
  // stat total is 200 + 50 x 24 - 0.02 x 576 = 1388.48.
  model.race_model.mean_stat_sum = {200, 50, -0.02};
  SimWorld world;
  world.model = std::make_shared<const GmWorldModel>(std::move(model));
  return world;
}

TEST(RaceChances, TargetPassFollowsTheFittedLogistic) {
  SimWorld world = risk_world();
  SimState state;
  state.snapshot.turn = 24;
  state.snapshot.stats = {400, 300, 300, 250, 250};
  state.snapshot.motivation = 4;
  state.snapshot.proper_distance_mile = 5;
  TargetRaceEntry entry{24, 3, 0, 1600, 200, 0};
  // An entry that needs no place can't be missed, so the chance is exactly 1 and the model isn't
  // consulted.
  EXPECT_EQ(target_race_pass_chance(world, state, {24, 0}), 1.0);

  const double t = 24;
  // The stats sum to 1500, so z is (1500 - 1388.48) / 1000, about 0.112. The whole sum then comes
  // to about -0.008 and the chance to just under one half, where the logistic is steep and a wrong
  // term would show clearly.
  const double z = (1500 - (-0.02 * t * t + (50 * t + 200))) / 1000;
  const double x = -0.4;
  const double sum = 0.5 + z - 0.2 * 1 + -0.3 * 2 + 0 + 0.4 * 1 - 0.5 * x + 0.3 + 0.5 * 0.3 * x +
                     0 - 0.6 * std::log(3.0);
  EXPECT_NEAR(target_race_pass_chance(world, state, entry), 1 / (1 + std::exp(-sum)), 1e-12);

  // only the first weights present are used
  EXPECT_NEAR(target_race_pass_chance(risk_world(1), state, entry), 1 / (1 + std::exp(-0.5)),
              1e-12);
}

TEST(RaceChances, TheFixedRuleExpectsItsStatTotalByTurn) {
  SimWorld world;
  world.modelled = rule_bit::race_rewards_fixed;
  SimState state;
  const TargetRaceEntry entry{0, 2, 0, 2000, 100, 0};
  auto chance_at = [&](i64 turn, i64 total) {
    state.snapshot.turn = turn;
    state.snapshot.stats = {total, 0, 0, 0, 0};
    return target_race_pass_chance(world, state, entry);
  };
  auto expected = [](double w, i64 total) {
    // At exactly the expected total the first part vanishes and z is -5.4087, a chance of about
    // 0.998. A lower total raises z and lowers the chance, but never below 1 - 0.462 = 0.538.
    const double z = (static_cast<double>(total) / w - 1) * -10 * 0.4026 + -5.4087;
    return 1 - 0.462 / (1 + std::exp(-z));
  };
  EXPECT_NEAR(chance_at(12, 991), expected(991, 991), 1e-12);
  // Turn 5 is held to the same 991 as turn 12, so the expectation doesn't fall further on early
  // turns.
  EXPECT_NEAR(chance_at(5, 800), expected(991, 800), 1e-12);
  EXPECT_NEAR(chance_at(22, 1400), expected(1327.25, 1400), 1e-12);
  EXPECT_NEAR(chance_at(75, 4000), expected(4043, 4000), 1e-12);
}

TEST(RaceChances, EntryIsOneDrawAgainstTheVolatilityModel) {
  SimWorld world;
  SimState state;
  int entered = 0;
  for (u32 stream = 0; stream < 2000; ++stream) {
    SimRng rng = sim_rng_at_site(7, stream, 3, 20);
    entered += vol_model_chance(rng, world, state) ? 1 : 0;
    // The entry must cost one draw whatever it decides, or the two results would leave the
    // generator in different places.
    EXPECT_EQ(rng.counter, sim_rng_at_site(7, stream, 3, 20).counter + 1);
  }
  EXPECT_NEAR(entered / 2000.0, 0.5, 0.04);  // no weights: even odds
}

RaceTables race_tables() {
  RaceTables tables;
  const std::array<std::array<i64, 3>, 3> programs{{{1, 300, 10}, {2, 100, 20}, {3, 200, 20}}};
  for (const auto& [id, grade, group] : programs) {
    ProgramRow row;
    row.id = id;
    row.grade = grade;
    row.race_group = group;
    // The index is taken before the row is appended, so it names the position that the row is
    // about to get.
    tables.program_index[id] = tables.programs.size();
    tables.programs.push_back(row);
  }
  tables.fan_count = {{3, {1000, 400, 200}}, {4, {5000}}};
  return tables;
}

TEST(RouteTargets, CountAndMeetWithinTheirWindow) {
  const RaceTables tables = race_tables();
  // A run holds the turn, the program id and the place. Programs 2 and 3 have grades 100 and 200,
  // and program 1 has grade 300.
  const std::vector<RaceRun> history{{12, 1, 1}, {20, 2, 3}, {30, 3, 2}, {36, 2, 1}};
  // A lower grade number is a higher grade, so the limit of 200 leaves out the grade 300 race on
  // turn 12. The runs on turns 20, 30 and 36 count, making 3, and the window end is inclusive:
  // stopping at 35 drops the last one.
  RouteTarget graded{2, 200, 3, 2};
  graded.turn = 36;
  graded.window_start = 12;
  EXPECT_EQ(count_target_races(tables, graded, history, 36), 3);
  EXPECT_EQ(count_target_races(tables, graded, history, 35), 2);
  EXPECT_TRUE(route_target_met(tables, graded, history, 0));
  // value_2 is the number of races needed, and only three count.
  graded.value_2 = 4;
  EXPECT_FALSE(route_target_met(tables, graded, history, 0));

  // A race group target looks at its own turn: program 2 belongs to group 20 and came third on
  // turn 20. value_1 is the worst place that still passes, so 3 is met and 2 is not.
  RouteTarget group{0, 20, 3};
  group.turn = 20;
  EXPECT_TRUE(route_target_met(tables, group, history, 0));
  group.value_1 = 2;
  EXPECT_FALSE(route_target_met(tables, group, history, 0));
  // With a restriction id set, the same run passes although its third place misses the limit of 2.
  group.restrict_gain_id = 7;
  EXPECT_TRUE(route_target_met(tables, group, history, 0));
  // Without a run the target can't be met, even when value_1 is 0 and asks for no place.
  EXPECT_FALSE(route_target_met(tables, group = RouteTarget{0, 20, 0}, {}, 0));

  const RouteTarget fans{1, 5000};
  EXPECT_TRUE(route_target_met(tables, fans, history, 5000));
  EXPECT_FALSE(route_target_met(tables, fans, history, 4999));
  // Places count from 1 here, and 0 reads the first entry like a win. Place 3 reads the third
  // entry, 200, while place 2 in a list of one entry and an unknown set both give 0.
  EXPECT_EQ(race_fans_for_place(tables, 3, 0), 1000);
  EXPECT_EQ(race_fans_for_place(tables, 3, 3), 200);
  EXPECT_EQ(race_fans_for_place(tables, 4, 2), 0);
  EXPECT_EQ(race_fans_for_place(tables, 9, 1), 0);
}

// A trainee on a target race turn of the race rules without the race model.
SimState target_turn_state(i64 turn) {
  SimState state;
  state.snapshot.turn = turn;
  state.snapshot.stats = {500, 400, 400, 300, 300};
  state.snapshot.eval_target_ids = {102};
  state.snapshot.evaluations = {50};
  // The turn has to be in both lists: this one makes it a target turn, and the entry in
  // target_races says what has to be reached.
  state.no_placement_turns = {turn};
  state.target_races = {{turn, 3, 0, 2000, 300, 0}};
  state.rng_seed = 99;
  return state;
}

TEST(RaceWithoutModel, TheTargetModeDecidesTheCareer) {
  // A missed target ends the career on the spot: failed and finished are set and the turn stays at
  // 30. A met one moves on to 31, and the race is counted in both cases.
  for (const auto& [mode, fails] :
       {std::pair{OutcomeMode::no, true}, std::pair{OutcomeMode::yes, false}}) {
    SimState state = target_turn_state(30);
    SimStepInput choices;
    choices.target_check_mode = mode;
    sim_step({}, state, {SimActionKind::race}, choices);
    EXPECT_EQ(state.failed == 1, fails);
    EXPECT_EQ(state.finished == 1, fails);
    EXPECT_EQ(state.snapshot.turn, fails ? 30 : 31);
    EXPECT_EQ(state.action_counts[static_cast<std::size_t>(ActionCount::target_turn_races)], 1);
    EXPECT_EQ(state.action_counts[static_cast<std::size_t>(ActionCount::missed_targets)],
              fails ? 1 : 0);
    EXPECT_EQ(state.snapshot.stats, target_turn_state(30).snapshot.stats);  // no reward
  }
  SimState no_entry = target_turn_state(30);
  // Without an entry there is nothing to miss, so the forced failure has no effect and the career
  // goes on.
  no_entry.target_races.clear();
  SimStepInput missed;
  missed.target_check_mode = OutcomeMode::no;
  sim_step({}, no_entry, {SimActionKind::race}, missed);
  EXPECT_EQ(no_entry.failed, 0);
  EXPECT_EQ(no_entry.snapshot.turn, 31);
}

TEST(RaceWithoutModel, DrawnTargetsPassAtTheirFittedChance) {
  const SimWorld world = risk_world();
  int passed = 0;
  double chance = 0;
  for (u32 stream = 0; stream < 1000; ++stream) {
    SimState state = target_turn_state(30);
    state.rng_stream = stream;
    // Only the stream differs between runs, so the chance is the same each time and the last value
    // can stand for all of them.
    chance = target_race_pass_chance(world, state, state.target_races[0]);
    sim_step(world, state, {SimActionKind::race}, {});
    passed += state.failed == 0 ? 1 : 0;
  }
  // A chance close to 0 or 1 would match the frequency almost by itself, so the test first makes
  // sure that it lies well between.
  EXPECT_GT(chance, 0.1);
  EXPECT_LT(chance, 0.9);
  EXPECT_NEAR(passed / 1000.0, chance, 0.05);
}

TEST(RaceWithoutModel, TheFixedRuleRewardsAMetTarget) {
  SimWorld world;
  // Both bits are needed: one pays stats and skill points, the other lets the partner's bond rise
  // from 50 to 54.
  world.modelled = rule_bit::race_rewards_fixed | rule_bit::partner_evaluations;
  SimState state = target_turn_state(30);
  state.target_races[0].need_place = 1;  // always the first place class
  // The table's 10 is the race bonus in percent that appears as 110 / 100 in the expected gains.
  state.scenario_tables = std::make_shared<const SimDeckTable>(SimDeckTable{10});
  SimStepInput choices;
  choices.target_check_mode = OutcomeMode::yes;
  sim_step(world, state, {SimActionKind::race}, choices);
  i64 gained = 0;
  for (std::size_t i = 0; i < 5; ++i) {
    // Which four stats are paid depends on the shuffle, so only the sum of the gains is compared.
    gained += state.snapshot.stats[i] - target_turn_state(30).snapshot.stats[i];
  }
  EXPECT_EQ(gained, 4 * 3);                  // G3: four stats, 3 x 110 / 100 each
  EXPECT_EQ(state.skill_points_earned, 38);  // 35 x 110 / 100
  EXPECT_EQ(state.snapshot.evaluations[0], 54);
}

TEST(RaceWithoutModel, OrdinaryRacesAreOnlyEnteredOrNot) {
  for (const auto& [mode, entered] :
       {std::pair{OutcomeMode::yes, 1}, std::pair{OutcomeMode::no, 0}}) {
    SimState state = target_turn_state(30);
    // With the turn no longer listed, the race counts as an ordinary one even though target_races
    // still has an entry for it, and the entry mode decides instead of the target mode.
    state.no_placement_turns.clear();
    SimStepInput choices;
    choices.race_entry_mode = mode;
    sim_step({}, state, {SimActionKind::race}, choices);
    EXPECT_EQ(state.action_counts[static_cast<std::size_t>(ActionCount::kind_four_races)], entered);
    // The attempt is counted whether or not the trainee gets in; only the count above tells the
    // two apart.
    EXPECT_EQ(state.action_counts[static_cast<std::size_t>(ActionCount::races)], 1);
    EXPECT_EQ(state.last_event, entered == 1 ? 4 : 9);  // the result kind, with no event table
  }
}

TEST(RaceWithoutModel, TheFinalTurnsNeitherRewardNorFail) {
  SimWorld world;
  world.modelled = rule_bit::race_rewards_fixed;
  SimState state = target_turn_state(78);
  SimStepInput choices;
  // Turn 78 is listed as a target turn and the miss is forced, yet the career doesn't fail. The
  // race still counts as a target turn race, so that counter alone doesn't show that a target was
  // judged.
  choices.target_check_mode = OutcomeMode::no;
  sim_step(world, state, {SimActionKind::race}, choices);
  EXPECT_EQ(state.failed, 0);
  EXPECT_EQ(state.snapshot.stats, target_turn_state(78).snapshot.stats);
  EXPECT_EQ(state.action_counts[static_cast<std::size_t>(ActionCount::target_turn_races)], 1);
}

}  // namespace
}  // namespace velmor::engines
