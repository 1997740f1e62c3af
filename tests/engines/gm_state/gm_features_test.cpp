/*
 * Checks the feature blocks that describe a turn to the model: deadlines, commands, trainee,
 * support slots, inheritance, partners, races, targets and race counts. Most blocks are computed
 * from a SimState filled with just the fields that the test needs. The race blocks also take a
 * world from world_with() and a GmFeatureCache, which keeps race estimates so that repeated
 * questions do not run the race model again. The cache's counters and optional entries therefore
 * show which races were really rated, and tests that count them start with a new cache.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/json/json.h"
#include "engines/gm_state/feature_cache.h"
#include "engines/gm_state/partner_features.h"
#include "engines/gm_state/race_estimate.h"
#include "engines/gm_state/target_features.h"
#include "engines/gm_state/turn_features.h"
#include "engines/sim_data/race_tables.h"

namespace velmor::engines {
namespace {

// A world whose race tables hold the given programmes and whose rules run the races.
SimWorld world_with(std::vector<ProgramRow> programs) {
  auto tables = std::make_shared<RaceTables>();
  for (const ProgramRow& row : programs) {
    // The index is the size before the row is added, so this line has to come before push_back.
    tables->program_index[row.id] = tables->programs.size();
    tables->programs.push_back(row);
  }
  SimWorld world;
  world.races = tables;
  // Races are marked as modelled, so the estimates do not depend on the default rules.
  world.modelled = rule_bit::races;
  return world;
}

ProgramRow program(i64 id, i64 grade = 100, i64 distance = 2000, i64 runners = 18) {
  ProgramRow row;
  row.id = id;
  row.grade = grade;
  row.distance = distance;
  row.runners = runners;
  return row;
}

// The tests use kind 1 for a fan target, 2 for a count target and 3 for a target whose id is a
// race programme.
RouteTarget target(i64 kind, i64 turn, i64 id, i64 value = 0) {
  RouteTarget t;
  t.condition_kind = kind;
  t.turn = turn;
  t.id = id;
  t.condition_value = value;
  return t;
}

TEST(GmTurnClock, CountsTheTurnsToEachDeadline) {
  struct Row {
    i64 turn, to_31_or_55;
  };
  // The deadline is the next of turns 31 and 55, the turn itself included: 32 gives 55 - 32 = 23,
  // and after 55 none is left.
  for (const Row& r : {Row{31, 0}, Row{32, 23}, Row{55, 0}, Row{56, kGmNoTurn}}) {
    EXPECT_EQ(turn_clock_features(r.turn, {}, {}, 0).to_31_or_55, r.to_31_or_55) << r.turn;
  }
  const std::vector<RouteTarget> targets{target(1, 30, 1), target(2, 20, 2)};
  // The count target of turn 20 has passed and gives no turn. Of the race turns 28 is over, so the
  // distance is 40 - 30 = 10.
  const TurnClock c = turn_clock_features(30, targets, {28, 40, 78}, 0);
  EXPECT_EQ(c.to_fan_target, 0);  // a target of this turn counts
  EXPECT_EQ(c.to_count_target, kGmNoTurn);
  EXPECT_EQ(c.to_race_turn, 10);
  EXPECT_EQ(turn_clock_features(38, {}, {}, 0).camp, 1);
  EXPECT_EQ(turn_clock_features(72, {}, {}, 0).year_end, 1);
}

TEST(GmCommandEntries, ReadTheReplysNumbersAsTheGameWritesThem) {
  const DynValue commands = json_loads_value(
      R"([{"command_type": 1, "command_id": 101.9, "is_enable": 1},
          {"command_type": 3, "command_id": 301, "is_enable": 2}, 7])");
  const DynValue more = json_loads_value(R"([{"command_id": "401", "is_enable": true}])");
  // The second list is appended to the first. An element that is no object still yields an empty
  // entry, so positions match those in the reply.
  const auto entries = command_entries(commands, &more);
  ASSERT_EQ(entries.size(), 4U);
  // A fraction is cut off, 101.9 to 101, and only an is_enable of 1 counts as enabled; the 2 in
  // the next entry does not.
  EXPECT_EQ(entries[0], (CommandEntry{1, 101, true}));
  EXPECT_EQ(entries[1], (CommandEntry{3, 301, false}));
  EXPECT_EQ(entries[2], CommandEntry{});
  EXPECT_EQ(entries[3], CommandEntry{});  // text and bool are not numbers here
}

TEST(GmTrainee, TiesForTheBestStyleGoToTheEarlierStyle) {
  SimState state;
  state.snapshot.proper_running_style_nige = 8;
  state.snapshot.proper_running_style_oikomi = 8;
  state.snapshot.chara_effect_ids = {7};
  const TraineeFeatures t = trainee_features(state, 3);
  EXPECT_EQ(t.best_style, 1);
  EXPECT_EQ(t.running_style, 3);
  EXPECT_EQ(t.discount, 1);
}

TEST(GmSupportSlots, AnEmptySlotKeepsOnlyItsBond) {
  SimState state;
  state.snapshot.support_card_ids = {30137, 0, 0, 0, 0, 0};
  // Target 2 occurs twice, with 40 for the first and no value given for the second; the bond of
  // the second slot has to stay 40.
  state.snapshot.eval_target_ids = {2, 1, 2};
  state.snapshot.evaluations = {40, 75};
  state.pal_outings_left = {2, 0, 0, 0, 0, 0};
  state.card_unlocked = {1, 0, 0, 0, 0, 0};
  const SupportSlotFeatures f = support_slot_features(state, nullptr);
  EXPECT_EQ(f.slots[0].bond, 75);
  EXPECT_EQ(f.slots[0].pal, 1);
  EXPECT_EQ(f.slots[0].card_30137, 1);
  EXPECT_EQ(f.slots[0].steps, 3);  // two of its five outings are left
  EXPECT_EQ(f.slots[0].slot_flag_a, 1);
  EXPECT_EQ(f.slots[1].bond, 40);
  EXPECT_EQ(f.slots[1].pal, 0);
  // No outings are left in the empty slot either. The five less 0 that a pal card would show must
  // not appear as steps.
  EXPECT_EQ(f.slots[1].steps, 0);
}

TEST(GmCastSummary, InheritedStarsAreSummedByStatAndAptitude) {
  // Without succession rows the sums are zero and the call still works.
  SimState state;
  EXPECT_EQ(cast_summary_features(nullptr, 40, state, {1, 2, 3}).stat_stars,
            (std::array<i64, 5>{}));
  SuccessionRows rows;
  SuccessionRow a;
  a.has_stat_factor = true;
  a.stat_factor_stat = 9;  // above 4 counts as 4
  a.stat_factor_stars = 3;
  a.has_aptitude_factor = true;
  a.aptitude_factor = 5;  // no entry for kinds from 4
  a.aptitude_factor_stars = 2;
  SuccessionRow b;
  b.has_aptitude_factor = true;
  b.aptitude_factor = 1;
  b.aptitude_factor_stars = 3;
  rows.rows = {a, b};
  const CastSummaryFeatures c = cast_summary_features(&rows, 56, state, {1, 2, 3});
  EXPECT_EQ(c.stat_stars[4], 3);
  // Row a is counted here although its aptitude kind 5 has no entry in aptitude_stars, so the
  // number of rows can exceed what the stars show.
  EXPECT_EQ(c.aptitude_rows, 2);
  EXPECT_EQ(c.aptitude_stars, (std::array<i64, 4>{0, 3, 0, 0}));
  EXPECT_EQ(c.past_31, 1);
  EXPECT_EQ(c.past_55, 1);
  EXPECT_EQ(c.skill_summary, (std::array<i64, 3>{1, 2, 3}));
}

TEST(GmTilePartners, OnlyDeckPositionsMarkATraining) {
  SimState state;
  // Neither 102 nor 7 is a deck position from 1 to 6, so no partner is marked; the hint from
  // position 3 lands at index 2.
  state.snapshot.trainings[2].partner_ids = {102, 7};
  state.snapshot.trainings[2].tip_partner_ids = {3};
  // The slot counts from one, so 3 is the training at index 2.
  state.snapshot.partner_102_slot = 3;
  GmTurnView view;
  view.trainings[2].level = 4;
  const TilePartnerFeatures f = tile_partner_features(view, state);
  EXPECT_EQ(f.trainings[2].partners, (std::array<u8, 6>{}));
  EXPECT_EQ(f.trainings[2].hints, (std::array<u8, 6>{0, 0, 1, 0, 0, 0}));
  EXPECT_EQ(f.trainings[2].partner_102, 1);
  EXPECT_EQ(f.trainings[2].goddess.level, 4);
  EXPECT_EQ(f.trainings[1].partner_102, 0);
}

TEST(GmRaceSlots, OneRaceInTwoSlotsReachesTheModelOnce) {
  const SimWorld world = world_with({program(9001, 100, 2000, 1)});
  SimState state;
  state.snapshot.turn = 30;
  std::array<GmRaceOption, 5> options{};
  options[1].program_id = 9001;
  options[1].target_flag = 0;
  options[4] = options[1];
  options[2].program_id = 4242;  // off the calendar
  options[2].target_flag = 0;
  GmFeatureCache cache;
  const RaceSlotFeatures f = race_slot_features(world, state, RaceEntrant{}, options, 2, cache);
  // Slot 1 runs the model and slot 4 finds its result in the cache. The programme off the calendar
  // in slot 2 adds neither a miss nor a hit.
  EXPECT_EQ(cache.counters.race_misses, 1U);
  EXPECT_EQ(cache.counters.race_hits, 1U);
  ASSERT_EQ(cache.races.size(), 1U);
  EXPECT_EQ(cache.races[0].runners, 2);  // one entrant and no field model: 2 runners
  EXPECT_EQ(f.slots[0].state, kRaceSlotEmpty);
  EXPECT_EQ(f.slots[1].state, 0);
  EXPECT_EQ(f.slots[4].state, kRaceSlotGraded);
  EXPECT_EQ(f.slots[4].n, 3);
  EXPECT_EQ(f.slots[1].p, f.slots[4].p);
  EXPECT_EQ(f.slots[2].p, 0.0);
  EXPECT_EQ(f.slots[2].q, 0.0);

  // The flag decides alone: slot 4 still names programme 9001 but has to read as empty.
  options[4].target_flag = RaceSlot::kEmptyRaceSlot;
  EXPECT_EQ(race_slot_features(world, state, {}, options, 0, cache).slots[4].state, kRaceSlotEmpty);
}

TEST(GmRaceEstimate, TheKindArgumentKeysOnlyGoalAndGoddessRaces) {
  const SimWorld world = world_with({program(9001)});
  SimState state;
  state.retry_allowed = {1, 1, 1};
  GmFeatureCache cache;
  const RaceEntrant entrant{};
  // Each kind is asked with the arguments 1 and 2. Optional and finale ignore the difference,
  // which makes two misses for four calls.
  for (RaceKind kind : {RaceKind::optional, RaceKind::finale}) {
    (void)race_success_estimate(cache, world, state, entrant, 9001, kind, 1, 2);
    (void)race_success_estimate(cache, world, state, entrant, 9001, kind, 2, 2);
  }
  EXPECT_EQ(cache.counters.race_misses, 2U);
  for (RaceKind kind : {RaceKind::goal, RaceKind::goddess}) {
    (void)race_success_estimate(cache, world, state, entrant, 9001, kind, 1, 2);
    (void)race_success_estimate(cache, world, state, entrant, 9001, kind, 2, 2);
  }
  // Goal and goddess races keep the arguments apart, so their four calls add four misses to the
  // earlier two.
  EXPECT_EQ(cache.counters.race_misses, 6U);

  const std::size_t kept = cache.races.size();
  EXPECT_FALSE(
      race_success_estimate(cache, world, state, entrant, 4242, RaceKind::goal, 0, 0).present);
  EXPECT_EQ(cache.races.size(), kept);  // a race off the calendar is never cached
}

TEST(GmRaceEstimate, ReRunsCountAtMostThreeTimesAndNeverForAGoddessRace) {
  const SimWorld world = world_with({program(9001)});
  SimState state;
  // Re-runs are allowed throughout, so the goddess result below comes from the kind of race and
  // not from this setting.
  state.retry_allowed = {1, 1, 1};
  GmFeatureCache cache;
  const auto chance = [&](RaceKind kind, i64 reruns) {
    return race_success_estimate(cache, world, state, RaceEntrant{}, 9001, kind, 1, reruns);
  };
  const RaceEstimate none = chance(RaceKind::goal, 0);
  // 1 - (1 - p) is p up to rounding.
  EXPECT_NEAR(none.with_reruns, none.single, 1e-15);
  // A negative number of re-runs counts as none, and 9 gives the same chance as 3.
  EXPECT_NEAR(chance(RaceKind::goal, -4).with_reruns, none.single, 1e-15);
  EXPECT_DOUBLE_EQ(chance(RaceKind::goal, 9).with_reruns, chance(RaceKind::goal, 3).with_reruns);
  EXPECT_GE(chance(RaceKind::goal, 3).with_reruns, none.single);
  const RaceEstimate goddess = chance(RaceKind::goddess, 3);
  EXPECT_NEAR(goddess.with_reruns, goddess.single, 1e-15);
}

TEST(GmTargets, TheNextThreeOpenTargetsByTurnThenId) {
  const SimWorld world = world_with({});
  SimState state;
  state.snapshot.turn = 20;
  state.snapshot.fans = 60000;
  state.snapshot.card_id = 105201;
  // At turn 20 the target of turn 10 is over. The others sort as 8 and 9 at turn 30, then 6 and 7
  // at turn 40, and 7 no longer fits into the three places.
  state.targets = {target(1, 40, 7, 50000), target(3, 30, 9), target(3, 30, 8), target(3, 40, 6),
                   target(3, 10, 5)};
  state.snapshot.eval_target_ids = {102};
  state.snapshot.evaluations = {60};
  GmFeatureCache cache;
  const TargetFeatures f = target_features(world, state, RaceEntrant{}, 0, cache);
  EXPECT_EQ(f.targets[0].program_id, 8);
  EXPECT_EQ(f.targets[1].program_id, 9);
  EXPECT_EQ(f.targets[2].program_id, 6);  // at turn 40 the lower id goes first
  EXPECT_EQ(f.targets[2].kind_code, 3);
  EXPECT_EQ(f.bracket_end, 24);
  EXPECT_EQ(f.bond_102_high, 1);
  // The gaps are measured to 40000, 60000 and 120000 fans and stop at 0, so 60000 fans leave only
  // the last one open.
  EXPECT_EQ(f.fan_gaps, (std::array<i64, 3>{0, 0, 60000}));

  state.targets = {target(1, 40, 7, 50000)};
  state.snapshot.fans = 30000;
  // The target asks for 50000 fans and she has 30000.
  EXPECT_EQ(target_features(world, state, {}, 0, cache).targets[0].fans_needed, 20000);
  EXPECT_EQ(target_features(world, state, {}, 0, cache).fan_gaps,
            (std::array<i64, 3>{10000, 30000, 90000}));
  // Another trainee card has other marks: with 30000 fans the gaps belong to 60000, 70000 and
  // 120000.
  state.snapshot.card_id = 105301;
  EXPECT_EQ(target_features(world, state, {}, 0, cache).fan_gaps,
            (std::array<i64, 3>{30000, 40000, 90000}));
}

TEST(GmTargets, AfterTheLastYearEndOnlyTheFinaleIsRated) {
  const SimWorld world = world_with({});
  SimState state;
  GmFeatureCache cache;
  state.snapshot.turn = 73;
  const TargetFeatures late = target_features(world, state, {}, 0, cache);
  EXPECT_EQ(late.bracket_end, 0);
  EXPECT_EQ(late.goddess_chance, 0.0);
  // At turn 73 the year-end race is neither rated nor cached, while the finale still is; by turn
  // 79 the finale is left out too.
  EXPECT_FALSE(cache.year_end.has_value());
  EXPECT_TRUE(cache.finale.has_value());

  GmFeatureCache after;
  state.snapshot.turn = 79;
  (void)target_features(world, state, {}, 0, after);
  EXPECT_FALSE(after.finale.has_value());
}

TEST(GmStyleRace, WithoutAnObjectiveRaceOnlyTheStyleIsMarked) {
  const SimWorld world = world_with({});
  SimState state;
  state.snapshot.turn = 30;
  GmFeatureCache cache;
  const StyleRaceFeatures f = style_race_features(world, state, {}, 9, cache);
  // No style from 1 to 4 is given here, and the features fall back to style 2, marked at index 1.
  EXPECT_EQ(f.running_style, 2);
  EXPECT_EQ(f.style_one_hot, (std::array<u8, 4>{0, 1, 0, 0}));
  EXPECT_EQ(f.program_id, 0);
  EXPECT_EQ(f.chances, (std::array<double, 4>{}));
}

TEST(GmRaceCounts, WinsOnObjectiveTurnsAreCountedApart) {
  const SimWorld world = world_with({program(9001, 100), program(9002, 300)});
  SimState state;
  state.snapshot.turn = 50;
  state.targets = {target(0, 45, 1)};
  // Two rows share turn 45, a win and a fourth place, so both the count of wins and the choice of
  // the latest race are put to the test.
  state.race_history = {{30, 9001, 1}, {45, 9002, 1}, {45, 9002, 4}};
  const RaceCountFeatures f = race_count_features(world, state, 4, 2, 1);
  EXPECT_EQ(f.races_run, 3);
  EXPECT_EQ(f.wins, 2);
  // Turn 45 is an objective turn, which leaves only the win of turn 30.
  EXPECT_EQ(f.wins_off_objective, 1);
  // Programme 9001 has grade 100 and counts as a G1; 9002 with grade 300 does not.
  EXPECT_EQ(f.g1_wins, 1);
  EXPECT_EQ(f.latest_place, 4);  // of equal turns, the later row
  EXPECT_EQ(f.long_run, 1);
  EXPECT_EQ(f.exhausted, 1);
}

}  // namespace
}  // namespace velmor::engines
