/*
 * Checks how route races become a list of targets and how sim_step judges the targets that fall
 * due. route_tables holds the races and one branch, target_list_build turns ids into targets with
 * deadlines and windows, and at_branch sets a state on turn 36, where a race target and a fan
 * target are both due and the branch is taken. The race rules must be switched on in the world for
 * any of this to be judged.
 */
#include "engines/simulator/route_targets.h"
#include "engines/simulator/sim_step.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

constexpr i64 kChara = 10;

RouteTarget route_race(i64 id, i64 turn, i64 kind, i64 value, i64 group = 100, i64 sort = 1) {
  RouteTarget t;
  t.id = id;
  t.turn = turn;
  t.condition_kind = kind;
  t.condition_value = value;
  t.scenario_group = group;
  t.sort = sort;
  return t;
}

RaceTables route_tables() {
  RaceTables t;
  for (const RouteTarget& r : {route_race(1, 12, 0, 500), route_race(2, 36, 1, 3000, 5, 1),
                               route_race(3, 36, 0, 501, 100, 5), route_race(4, 60, 0, 502, 100, 6),
                               route_race(378, 48, 0, 600, 100, 7),
                               route_race(379, 50, 1, 9000, 100, 7), route_race(9, 70, -1, 0)}) {
    t.route_races[r.id] = r;
  }
  AlternativeGoal branch;
  // after_sort 5 ties the branch to target 3, so once turn 36 is done one of 378 and 379 joins the
  // list.
  branch.chara = kChara;
  branch.after_sort = 5;
  branch.options = {{{378}, 0, 0}, {{379}, 0, 0}};
  t.alternatives = {branch};
  return t;
}

TEST(RouteTargets, BuildInDeadlineOrderWithTheirWindows) {
  const RaceTables t = route_tables();
  // The ids come unsorted; 77 is in no table and 9 has condition kind -1, so four of the six
  // remain.
  const auto targets = target_list_build(t, {4, 2, 77, 3, 1, 9});
  ASSERT_EQ(targets.size(), 4u);
  EXPECT_EQ(targets[0].id, 1);
  EXPECT_EQ(targets[1].id, 3);  // the character's route before the scenario's on one turn
  EXPECT_EQ(targets[2].id, 2);
  EXPECT_EQ(targets[3].id, 4);
  // A window opens at the deadline before its own, and targets due on one turn share it: both of
  // turn 36 start at 12.
  EXPECT_EQ(targets[0].window_start, 0);
  EXPECT_EQ(targets[1].window_start, 12);
  EXPECT_EQ(targets[2].window_start, 12);
  EXPECT_EQ(targets[3].window_start, 36);
  // The last entry, 78, is there without any target falling on it.
  EXPECT_EQ(open_target_turns(targets), (std::vector<i64>{12, 36, 60, 78}));
  EXPECT_EQ(fan_targets_of(targets), (std::vector<FanTarget>{{36, 3000}}));
  EXPECT_TRUE(target_list_build(t, {}).empty());
}

SimWorld rules_world() {
  SimWorld world;
  world.modelled = rule_bit::races;
  world.races = std::make_shared<const RaceTables>(route_tables());
  return world;
}

SimState at_branch(i64 fans) {
  SimState state;
  state.snapshot.turn = 36;
  state.snapshot.card_id = kChara * 100;
  state.snapshot.fans = fans;
  state.targets = target_list_build(route_tables(), {1, 2, 3, 4});
  // This record does not carry the 501 that target 3 asks for, so the race target stays unmet
  // however many fans there are.
  state.race_history = {{36, 0, 1}};
  state.rng_seed = 3;
  return state;
}

TEST(TargetCheck, ATargetOfTheTurnMustBeMetUnderTheRaceRules) {
  struct Row {
    OutcomeMode mode;
    i64 fans;
    bool fails;
  };
  // 3000 fans meet the fan target but not the race target, so the draw still fails; the forced
  // modes override the state in both directions.
  for (const Row r : {Row{OutcomeMode::draw, 2999, true}, Row{OutcomeMode::draw, 3000, true},
                      Row{OutcomeMode::no, 5000, true}, Row{OutcomeMode::yes, 0, false}}) {
    SimState state = at_branch(r.fans);
    SimStepInput choices;
    choices.target_check_mode = r.mode;
    sim_step(rules_world(), state, {SimActionKind::rest}, choices);
    EXPECT_EQ(state.failed == 1, r.fails) << r.fans;  // the race target of turn 36 is not met
  }
  // A world without the race rules does not fail the same unmet targets.
  SimState plain = at_branch(0);
  sim_step({}, plain, {SimActionKind::rest}, {});
  EXPECT_EQ(plain.failed, 0);
}

TEST(TargetCheck, ARouteBranchIsTakenOnce) {
  int second = 0;
  for (u32 stream = 0; stream < 300; ++stream) {
    SimState state = at_branch(5000);
    state.rng_stream = stream;
    SimStepInput choices;
    choices.target_check_mode = OutcomeMode::yes;
    sim_step(rules_world(), state, {SimActionKind::rest}, choices);
    ASSERT_EQ(state.targets.size(), 5u);
    // Turn 48 or 50 sorts between 36 and 60, which puts the chosen goal at index 3.
    const i64 taken = state.targets[3].id;
    second += taken == 379 ? 1 : 0;
    EXPECT_EQ(state.no_placement_turns.back(), 78);
  }
  // The tolerance is about three standard deviations of a 2/3 share over 300 draws.
  EXPECT_NEAR(second / 300.0, 6.0 / 9.0, 0.08);  // weighed 3 : 6

  SimState asked = at_branch(5000);
  SimStepInput choices;
  choices.target_check_mode = OutcomeMode::yes;
  choices.alternative_goal = 378;
  sim_step(rules_world(), asked, {SimActionKind::rest}, choices);
  EXPECT_EQ(asked.targets[3].id, 378);
  // 378 asks for a race, so the fan targets stay as they were.
  EXPECT_EQ(asked.fan_targets, (std::vector<FanTarget>{{36, 3000}}));

  // Setting the turn back brings the state to the branch a second time.
  asked.snapshot.turn = 36;  // the branch already holds one of its goals
  const auto before = asked.targets;
  sim_step(rules_world(), asked, {SimActionKind::rest}, choices);
  EXPECT_EQ(asked.targets, before);
}

}  // namespace
}  // namespace velmor::engines
