/*
 * Checks two kinds of hand-written rule on small made-up states: those that answer with an action,
 * and one that objects to a race for lengthening a streak. gm_rule_pick takes rule options and a
 * bundle of state, optional pending state, phase and legality mask, and gives back a kind and an
 * action number. gm_stamina_rule yields the plan behind one of those kinds, so the stamina cases
 * compare the plan first and the picked answer after it. gm_race_streak_check stands apart: it
 * reads the race tables and returns a text for an objection and nothing otherwise.
 */
#include "engines/grand_masters_model/gm_rule_pick.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace velmor::engines {
namespace {

constexpr GmRuleOptions kRulesOn{1, 1, 0, 2};
constexpr GmRuleOptions kRulesOff{0, 1, 0, 0};

constexpr i64 kG1 = 100;
constexpr i64 kG2 = 200;

// Programme id = race group; turn t holds programme 1000 + t of the grade given.
RaceTables tables_with(std::initializer_list<std::pair<i64, i64>> turn_grades) {
  RaceTables tables;
  for (const auto& [turn, grade] : turn_grades) {
    ProgramRow row;
    row.id = 1000 + turn;
    row.grade = grade;
    row.race_group = row.id;
    // Both lookups hold the row's position, so they must take the size before the push_back below;
    // {21, kG2} as the first pair gives id 1021 at position 0.
    tables.program_index[row.id] = tables.programs.size();
    tables.programs_by_turn[std::size_t(turn)].push_back(tables.programs.size());
    tables.programs.push_back(row);
  }
  return tables;
}

SimState state_at(i64 turn) {
  SimState state;
  state.snapshot.turn = turn;
  state.no_placement_turns = {78};
  // Closing the slots leaves a rush no race to offer, so a test has to open the one it wants.
  for (RaceSlot& slot : state.race_slots) slot.target_flag = RaceSlot::kEmptyRaceSlot;
  return state;
}

GmActionMask all_legal() {
  GmActionMask mask;
  mask.fill(true);
  return mask;
}

TEST(FanGoalRush, RacesTheFirstOfferedSlotWhenAGoalFallsDueWithinSixTurns) {
  SimState state = state_at(20);
  state.snapshot.fans = 1000;
  state.race_slots[2].target_flag = 0;
  // Turn 20 to 26 is six turns, the furthest a goal may lie; 27 below is seven and gives None.
  // Race slots start at action 8, so open slot 2 is action 10.
  state.fan_targets = {{26, 5000}};
  const GmRuleAnswer rush = gm_rule_pick(kRulesOn, {state, nullptr, GmPhase::Command, all_legal()});
  EXPECT_EQ(rush.kind, GmRuleKind::FanGoalRush);
  EXPECT_EQ(rush.action, 10U);

  state.fan_targets = {{27, 5000}};
  EXPECT_EQ(gm_rule_pick(kRulesOn, {state, nullptr, GmPhase::Command, all_legal()}).kind,
            GmRuleKind::None);
  // A goal already met gives way to the next one.
  state.fan_targets = {{21, 900}, {24, 5000}};
  EXPECT_EQ(gm_rule_pick(kRulesOn, {state, nullptr, GmPhase::Command, all_legal()}).action, 10U);
  // Not on an objective race turn, not off the Command screen, not when the slot is illegal.
  state.no_placement_turns = {20, 78};
  EXPECT_EQ(gm_rule_pick(kRulesOn, {state, nullptr, GmPhase::Command, all_legal()}).kind,
            GmRuleKind::None);
  state.no_placement_turns = {78};
  EXPECT_EQ(gm_rule_pick(kRulesOn, {state, nullptr, GmPhase::Skill, all_legal()}).kind,
            GmRuleKind::None);
  GmActionMask mask = all_legal();
  mask[10] = false;
  EXPECT_EQ(gm_rule_pick(kRulesOn, {state, nullptr, GmPhase::Command, mask}).kind,
            GmRuleKind::None);
  EXPECT_EQ(gm_rule_pick(kRulesOff, {state, nullptr, GmPhase::Command, all_legal()}).kind,
            GmRuleKind::None);
}

struct StaminaCase {
  i64 distance;
  i64 stamina;
  i64 gain;
  i64 goal_turn;
  i64 failure_rate;
  std::optional<i64> required;  // none: no plan
};

TEST(StaminaRule, TrainsStaminaWhenTheShortfallOutrunsHalfTheGainsToTheGoalRace) {
  // Rows without a plan isolate a condition: at turn 47 the shortfall of 300 would beat 12 x 17 x
  // 0.5 = 102, so the horizon alone stops it, and the row with failure rate 21 has the same
  // shortfall of 50 as the first.
  const std::vector<StaminaCase> cases = {
      {2400, 250, 12, 36, 5, 300},            // shortfall 50 reaches 12 x 6 x 0.5 = 36
      {2400, 250, 12, 40, 5, std::nullopt},   // 10 turns: the bar is 60
      {3200, 250, 12, 36, 5, 430},            // 3200 m needs 430
      {3199, 250, 12, 36, 5, 300},            //
      {2299, 0, 12, 36, 5, std::nullopt},     // a short race needs nothing
      {2400, 250, 12, 36, 21, std::nullopt},  // too likely to fail
      {2400, 300, 12, 36, 5, std::nullopt},   // enough stamina
      {2400, 299, 0, 31, 5, 300},             // a gain of 0 counts as 1: 1 >= 1 x 1 x 0.5
      {2400, 0, 12, 47, 5, std::nullopt},     // 17 turns ahead is beyond the horizon
  };
  for (const StaminaCase& c : cases) {
    SimState state = state_at(30);
    state.snapshot.stats[1] = c.stamina;
    state.snapshot.trainings[1].gains[1] = c.gain;
    state.snapshot.trainings[1].failure_rate = c.failure_rate;
    // The race at turn 28 is already past at turn 30, so the plan has to skip it and take the goal
    // race of the case.
    state.target_races = {{28, 3, 1002, 3000}, {c.goal_turn, 3, 1001, c.distance}};
    const GmRuleInputs inputs{state, nullptr, GmPhase::Command, all_legal()};
    const auto plan = gm_stamina_rule(inputs, 2);
    ASSERT_EQ(plan.has_value(), c.required.has_value()) << c.distance << " " << c.goal_turn;
    if (!plan) continue;
    EXPECT_EQ(*plan, (GmStaminaPlan{1, c.goal_turn, c.distance, *c.required, c.stamina,
                                    c.goal_turn - 30, c.gain, c.failure_rate}));
    const GmRuleAnswer answer = gm_rule_pick(kRulesOn, inputs);
    EXPECT_EQ(answer.kind, GmRuleKind::StaminaRule);
    EXPECT_EQ(answer.action, 1U);
  }
}

TEST(StaminaRule, SkipsGoalRacesWithoutBothIdentifiersAndReadsAPendingStateOnTheCommandScreen) {
  SimState state = state_at(30);
  state.snapshot.trainings[1].gains[1] = 10;
  state.target_races = {{36, 0, 1001, 2400}};
  EXPECT_FALSE(gm_stamina_rule({state, nullptr, GmPhase::Command, all_legal()}, 2));
  state.target_races = {{36, 1, 1001, 2400}};
  SimState pending = state;
  pending.snapshot.stats[1] = 400;
  EXPECT_TRUE(gm_stamina_rule({state, nullptr, GmPhase::Command, all_legal()}, 2));
  // The pending state's 400 stamina meets the 300 needed at 2400 m, which shows that it is read in
  // place of the base state.
  EXPECT_FALSE(gm_stamina_rule({state, &pending, GmPhase::Command, all_legal()}, 2));
  GmActionMask mask = all_legal();
  mask[1] = false;
  EXPECT_FALSE(gm_stamina_rule({state, nullptr, GmPhase::Command, mask}, 2));
}

RouteTarget race_objective(i64 turn) {
  RouteTarget target;
  target.condition_kind = 0;
  target.condition_value = 1000 + turn;
  target.turn = turn;
  target.id = turn;
  return target;
}

TEST(RaceStreakCheck, CountsRacesBeforeAndOpenObjectivesAfterAndSparesAllG1Streaks) {
  const RaceTables tables = tables_with({{18, kG1}, {19, kG1}, {21, kG2}, {30, kG1}});
  SimState state = state_at(20);
  state.snapshot.card_id = 100101;
  EXPECT_FALSE(gm_race_streak_check(tables, state_at(1), 1030));

  // Two G1 races before turn 20 and a G1 candidate make three, allowed because all are G1; 555 has
  // no grade in the tables and so counts as not G1.
  state.race_history = {{18, 1018, 1}, {19, 1019, 2}};
  EXPECT_FALSE(gm_race_streak_check(tables, state, 1030));  // three G1 in a row
  EXPECT_EQ(gm_race_streak_check(tables, state, 555),       // a race the tables do not know
            "it would make 3 races in a row (2 before, 0 objective / booked after), not all G1 "
            "(B414)");

  // The turn in the history counts, not the one in the programme id: 17 and 19 leave a gap at 18,
  // so one race stands before. The G2 objective at 21 brings the run to 1 + 1 + 1 = 3.
  state.race_history = {{17, 1018, 1}, {19, 1019, 1}};  // one before: 17 breaks the run
  state.targets = {race_objective(21)};
  EXPECT_EQ(gm_race_streak_check(tables, state, 1030),
            "it would make 3 races in a row (1 before, 1 objective / booked after), not all G1 "
            "(B414)");
  state.targets.clear();
  EXPECT_FALSE(gm_race_streak_check(tables, state, 1030));  // two in a row is allowed
}

}  // namespace
}  // namespace velmor::engines
