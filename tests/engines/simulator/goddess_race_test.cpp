/*
 * Checks how facility points build up and what the goddess races at turns 24, 48 and 72 pay. Each
 * case steps a trainee once through sim_step with the random outcomes forced by SimStepInput, then
 * compares facility points, stats and skill points. The points from trainings, spirits and races
 * gather in the same five-entry array. The reward rule and the race rules are switched on
 * separately to show what each one governs.
 */
#include <numeric>

#include "engines/sim_data/race_tables.h"
#include "engines/simulator/sim_step.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

// The last field is the wisdom flag, kept at 0 so that a training brings only its own points and
// its spirit's.
SimAction training(u64 index) { return {SimActionKind::training, 0, index, 0}; }

// Trainings of turn `turn`, the speed training bringing spirit `spirit`.
SimState trainee(i64 turn, i64 spirit = 0, bool boost = false) {
  SimState state;
  SimSnapshot& s = state.snapshot;
  s.turn = turn;
  s.stats = {300, 300, 300, 300, 300};
  s.vital = 80;
  for (std::size_t i = 0; i < kStatCount; ++i) s.trainings[i].gains[i] = 10;
  // 101 is the speed training's command, so the spirit comes along only when training 0 is taken.
  s.venus_commands = {{1, 101, spirit, boost}};
  state.rng_seed = 5;
  return state;
}

i64 total(const std::array<i64, 5>& values) {
  return std::accumulate(values.begin(), values.end(), i64{0});
}

TEST(FacilityPoints, TrainingsAndTheirSpiritsBuildTheFacilities) {
  // Success or failure is forced, so the training's failure chance cannot change the expected
  // points.
  SimStepInput passes;
  passes.training_failure_mode = OutcomeMode::no;
  SimStepInput fails;
  fails.training_failure_mode = OutcomeMode::yes;
  struct Row {
    const char* name;
    i64 turn;
    i64 spirit;
    bool boost;
    int filled_leaves;
    const SimStepInput& choices;
    std::array<i64, 5> points;
  };
  // A training gives 5 to its own facility and its spirit 3 to the spirit's. Kinds repeat every
  // eight ids, so 10 feeds stamina as 2 does. A boost doubles the spirit's 3 to 6 when the leaves
  // have room, and with one leaf empty it stays 3. Camp drops the training's 5 but keeps the
  // spirit's 3, and a failure drops both.
  for (const Row& r : {Row{"plain", 20, 0, false, 0, passes, {5, 0, 0, 0, 0}},
                       Row{"a stamina spirit", 20, 2, false, 0, passes, {5, 3, 0, 0, 0}},
                       Row{"boosted, one empty leaf", 20, 10, true, 7, passes, {5, 3, 0, 0, 0}},
                       Row{"boosted, three empty leaves", 20, 10, true, 5, passes, {5, 6, 0, 0, 0}},
                       Row{"a kind that brings none", 20, 6, false, 0, passes, {5, 0, 0, 0, 0}},
                       Row{"summer camp", 38, 3, false, 0, passes, {0, 0, 3, 0, 0}},
                       Row{"failed", 20, 2, false, 0, fails, {0, 0, 0, 0, 0}}}) {
    SimState state = trainee(r.turn, r.spirit, r.boost);
    // Leaves start at index 1 and there are eight of them: 7 filled leave one empty, 5 leave
    // three.
    for (int leaf = 1; leaf <= r.filled_leaves; ++leaf) state.snapshot.spirit_ids[leaf] = 1;
    sim_step({}, state, training(0), r.choices);
    EXPECT_EQ(state.facility_points, r.points) << r.name;
  }
}

TEST(GoddessRace, WithoutTheRaceModelPaysByTheYearsTables) {
  SimWorld world;
  world.modelled = rule_bit::goddess_race_rewards;
  SimStepInput won;
  won.goddess_race_result_mode = OutcomeMode::yes;
  won.training_failure_mode = OutcomeMode::no;
  SimState state = trainee(48);
  state.snapshot.venus_levels = {0, 0, 2};
  sim_step(world, state, {SimActionKind::rest}, won);
  // every stat 15, two picked stats 10 more, skill points 60
  EXPECT_EQ(total(state.snapshot.stats), 5 * 300 + 5 * 15 + 2 * 10);
  EXPECT_EQ(state.skill_points_earned, 60);
  EXPECT_EQ(state.facility_points, (std::array<i64, 5>{20, 20, 20, 20, 20}));
  // The race at turn 48 is the second, so its win sets bit 1.
  EXPECT_EQ(state.goddess_race_wins, 0b10);

  SimStepInput lost;
  lost.goddess_race_result_mode = OutcomeMode::no;
  SimState loser = trainee(24);
  // The deck's 20 per cent turns a loss's 5 per stat into 6 and its 40 skill points into 48.
  // Facility points are not raised by it.
  loser.scenario_tables = std::make_shared<const SimDeckTable>(SimDeckTable{20});
  sim_step(world, loser, {SimActionKind::rest}, lost);
  EXPECT_EQ(loser.snapshot.stats, (std::array<i64, 5>{306, 306, 306, 306, 306}));
  EXPECT_EQ(loser.skill_points_earned, 48);
  EXPECT_EQ(loser.facility_points, (std::array<i64, 5>{10, 10, 10, 10, 10}));
  EXPECT_EQ(loser.goddess_race_wins, 0);

  // Without the reward rule the win still pays its 20 facility points; only the stats stay as they
  // were.
  SimState unrewarded = trainee(72);
  sim_step({}, unrewarded, {SimActionKind::rest}, won);
  EXPECT_EQ(unrewarded.snapshot.stats, trainee(72).snapshot.stats);
  EXPECT_EQ(unrewarded.facility_points, (std::array<i64, 5>{20, 20, 20, 20, 20}));
}

TEST(GoddessRace, UnderTheRaceRulesNoProgrammeMeansNoRace) {
  SimWorld world;
  world.modelled = rule_bit::races | rule_bit::goddess_race_rewards;
  // The tables are present but empty, so there is no programme to run. The forced win below must
  // then pay nothing at all, facility points included.
  world.races = std::make_shared<const RaceTables>();
  SimState state = trainee(24);
  SimStepInput won;
  won.goddess_race_result_mode = OutcomeMode::yes;
  sim_step(world, state, {SimActionKind::rest}, won);
  EXPECT_EQ(state.facility_points, (std::array<i64, 5>{}));
  EXPECT_EQ(state.snapshot.stats, trainee(24).snapshot.stats);
  EXPECT_TRUE(state.last_goddess_race.empty);
}

}  // namespace
}  // namespace velmor::engines
