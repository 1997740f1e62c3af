/*
 * Plays single steps and whole careers through sim_step in a small hand-made race world, and
 * checks places, fans, rewards, clocks, penalties and the end of a career. The builders stack up:
 * tables() and race_model() feed race_world(), while racer() gives a state at turn 30 that
 * target_racer() extends with a target. The tests share one const world and let each step change
 * its own state. Chance hangs on the state's seed and stream, so a test varies the stream to
 * sample outcomes and keeps it to repeat one. The last tests call the slot, special race and fan
 * functions directly.
 */
#include <numeric>
#include <thread>

#include "engines/gm_world/gm_world_model.h"
#include "engines/simulator/race_outcomes.h"
#include "engines/simulator/race_slots.h"
#include "engines/simulator/sim_step.h"
#include "engines/simulator/special_races.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

// Divided by 100 this gives 10, the key under which tables() files her programme groups.
constexpr i64 kChara = 1001;
constexpr i64 kTurn = 30;

GmRaceModel race_model() {
  GmRaceModel model;
  for (RaceFamily& f : model.families) f = {false, 0, 1.0, 0.5, 1.0, 0, 0.1, 2.0, 1.2};
  for (auto& row : model.ordinary_rows) {
    // The values fall by 0.2 per rival slot, from 2.5 at slot 0 to 2.3 at slot 1, the same in each
    // row.
    for (std::size_t j = 0; j < kRivalSlots; ++j) row[j] = 2.5 - 0.2 * static_cast<double>(j);
  }
  model.w[0] = 0.05;
  model.clock_rerun_logit_offset = -1.05;
  model.margin_present = true;
  model.margin_win = {{-1, 0, 1, 2}, {0.5, 0.1, 0, 0, 0}};
  model.margin_lose = {{-1, 0, 1, 2}, {0.3, 0.2, 0.1, -0.2, 0.1}};
  model.activation_present = true;
  model.activation = {{-2, -1, 0, 1}, {0.1, 0.2, -0.1, 0.5, 0.3, -0.2, 0, 0.4, 0, 0.1, 0, 0}};
  model.fallback_shares = {0.1, 0.8, 0.1};
  return model;
}

ProgramRow program(i64 id, i64 group, i64 grade, i64 distance, i64 ground, i64 race_group) {
  ProgramRow row;
  row.id = id;
  row.group = group;
  row.grade = grade;
  row.distance = distance;
  row.ground = ground;
  row.runners = 12;
  row.fan_set = 1;
  row.race_group = race_group;
  return row;
}

// Four programmes at turn 30 (a G3 target race of group 500 among them) and a special race of
// two programmes at turn 78.
RaceTables tables() {
  RaceTables t;
  t.programs = {program(1, 10, 300, 1600, 1, 500),   program(2, 11, 900, 1200, 1, 501),
                program(3, 12, 800, 2000, 2, 502),   program(4, 13, 100, 2400, 1, 503),
                program(5, 14, 100, 2000, 1, 50004), program(6, 14, 100, 1200, 2, 50004)};
  // The index maps an id to its position in programs, and the lists by turn hold positions, not
  // ids: {0, 1, 2, 3} means programmes 1 to 4. Reordering programs therefore changes which races
  // those lists name.
  for (std::size_t i = 0; i < t.programs.size(); ++i) t.program_index[t.programs[i].id] = i;
  for (i64 turn = 13; turn <= 72; ++turn)
    t.programs_by_turn[static_cast<std::size_t>(turn)] = {0, 1, 2, 3};
  t.programs_by_turn[78] = {4, 5};
  t.chara_program[kChara / 100] = {{10, 0}, {11, 0}, {12, 0}, {13, 0}, {14, 0}};
  // Fans for first to sixth place. A lower place has no entry, which is why the slot race test
  // expects a gain exactly when the place is 6 or better.
  t.fan_count[1] = {1000, 400, 300, 200, 100, 50};
  t.sprace = {{50004, 78}};
  // Both cells are for a G3 win, so a lower place finds none. This one pays the slot race: 10 on
  // three stats and 40 skill points, which become 12 and 48 at 120 / 100.
  t.reward_cells[{false, "G3", "1"}] = {3, 10, 40};
  t.reward_cells[{true, "G3", "1"}] = {5, 8, 50};
  t.p_first_apt.c0 = 0.5;
  t.fans.expected_win_ordinary = 8.233;
  return t;
}

SimWorld race_world() {
  SimWorld world;
  world.modelled = rule_bit::races;
  world.races = std::make_shared<const RaceTables>(tables());
  world.race_model = std::make_shared<const GmRaceModel>(race_model());
  return world;
}

SimState racer() {
  SimState state;
  SimSnapshot& s = state.snapshot;
  s.turn = kTurn;
  s.card_id = kChara;
  s.stats = {600, 500, 450, 350, 400};
  s.vital = 50;
  s.fans = 2000;
  state.race_wins = 1;
  state.rng_seed = 77;
  // Slot 0 is filled by hand with programme 1, so a test can race at once without computing the
  // slots first.
  state.race_slots[0] = RaceSlot{};
  state.race_slots[0].program_id = 1;
  state.race_slots[0].grade = 300;
  state.race_slots[0].target_flag = 0;
  state.scenario_tables = std::make_shared<const SimDeckTable>(SimDeckTable{20});
  return state;
}

// Turn 30 holds a target: place third or better in a race of group 500.
SimState target_racer() {
  SimState state = racer();
  RouteTarget target;
  // Value 500 is the race group of programme 1, which slot 0 holds, and value_1 is the worst place
  // that still passes. Racing slot 0 at turn 30 therefore decides the target.
  target.condition_kind = 0;
  target.condition_value = 500;
  target.value_1 = 3;
  target.turn = kTurn;
  state.targets = {target};
  state.no_placement_turns = {kTurn};
  state.retries_left = 3;
  state.retry_allowed = {1, 1, 1};
  return state;
}

i64 stat_total(const SimState& state) {
  // The type of the start value sets the type accumulate adds in, hence i64{0} and not a plain 0.
  return std::accumulate(state.snapshot.stats.begin(), state.snapshot.stats.end(), i64{0});
}

// Each stream is a separate try from the same starting state. A win count strictly between 0 and
// 200 proves that both branches of the loop were really checked.
TEST(RaceUnderRules, ASlotRacePaysFansAndItsRewardCell) {
  const SimWorld world = race_world();
  int wins = 0;
  for (u32 stream = 0; stream < 200; ++stream) {
    SimState state = racer();
    state.rng_stream = stream;
    sim_step(world, state, {SimActionKind::race}, {});
    ASSERT_FALSE(state.last_race.empty);
    ASSERT_EQ(state.race_history.size(), 1u);
    const RaceRun run = state.race_history[0];
    EXPECT_EQ(run.program_id, 1);
    EXPECT_EQ(state.last_race.fans_gained, state.snapshot.fans - 2000);
    EXPECT_EQ(state.last_race.fans_gained > 0, run.place <= 6);  // six places pay fans
    if (run.place == 1) {
      ++wins;
      EXPECT_EQ(stat_total(state) - stat_total(racer()), 3 * 12);  // three stats, 10 x 120 / 100
      EXPECT_EQ(state.skill_points_earned, 48);
      EXPECT_EQ(state.last_event, 4);
      EXPECT_EQ(state.race_wins, 2);
    } else {
      EXPECT_EQ(stat_total(state), stat_total(racer()));  // no cell for a lower place
      EXPECT_EQ(state.last_event, 9);
    }
    EXPECT_EQ(state.race_stats.at(RaceStat::slot_races), 1);
  }
  EXPECT_GT(wins, 0);
  EXPECT_LT(wins, 200);
}

// Both steps start from the same state with the same seed and stream, and differ in the rule bit
// and its model. The race has to come out alike in both for the subtraction to leave just the
// story's 7 points; a rule that disturbed the race's own draws would show up here.
TEST(RaceUnderRules, UnderThePostRaceRuleASlotRaceEndsWithItsStory) {
  SimWorld world = race_world();
  world.modelled |= rule_bit::post_race_events;
  GmWorldModel model;
  PostRaceEventModel post_race;
  post_race.default_list = {{708, 1.0, 1, 18}};
  EventOptionStats story{.event_id = 708, .choices = 1, .default_option = 1};
  EventOutcome outcome;
  outcome.skill_points = 7;
  story.options = {{1, {outcome}}};
  post_race.stories = {{708, story}};
  model.post_race = std::make_shared<const PostRaceEventModel>(post_race);
  world.model = std::make_shared<const GmWorldModel>(model);
  const auto found = [](const SimState& s) {
    return s.race_stats.counts[static_cast<std::size_t>(RaceStat::post_race_events)];
  };
  SimState state = racer();
  sim_step(world, state, {SimActionKind::race}, {});
  EXPECT_EQ(found(state), 1);
  SimState ruled_out = racer();
  sim_step(race_world(), ruled_out, {SimActionKind::race}, {});
  EXPECT_EQ(found(ruled_out), 0);
  EXPECT_EQ(state.skill_points_earned - ruled_out.skill_points_earned, 7);
}

// The first replay ends fifth after one clock. The target asks for third, so the career fails, the
// turn stays at 30 and the clocks go from 3 to 2. The second replay ends second without a clock,
// which meets the target and moves on to turn 31.
TEST(RaceUnderRules, AKnownResultIsReplayedAndAMissedTargetEndsTheCareer) {
  const SimWorld world = race_world();
  SimStepInput replay;
  replay.race_entry = KnownRace{1, 12, 5, 1, {1, 2}};
  SimState missed = target_racer();
  sim_step(world, missed, {SimActionKind::race}, replay);
  EXPECT_EQ(missed.failed, 1);
  EXPECT_EQ(missed.finished, 1);
  EXPECT_EQ(missed.retries_left, 2);  // one clock spent, two left unused
  EXPECT_EQ(missed.last_race.final_place, 5);
  EXPECT_EQ(missed.snapshot.turn, kTurn);

  replay.race_entry = KnownRace{1, 12, 2, 0, {0, 0}};
  SimState met = target_racer();
  sim_step(world, met, {SimActionKind::race}, replay);
  EXPECT_EQ(met.failed, 0);
  EXPECT_EQ(met.snapshot.turn, kTurn + 1);
  EXPECT_EQ(met.last_race.first_place, 2);
  EXPECT_EQ(met.race_stats.at(RaceStat::target_races), 1);
}

// Mode yes holds the result within the target, so no clock is spent. Mode no makes the first run
// miss: without permission to re-run the career fails, and with it at least one clock goes. A
// re-run is not bound to miss, so some of the 100 streams are saved.
TEST(RaceUnderRules, ClocksOnlyReRunALostRaceThatMayBeReRun) {
  const SimWorld world = race_world();
  SimStepInput within;
  within.target_check_mode = OutcomeMode::yes;
  SimStepInput beyond;
  beyond.target_check_mode = OutcomeMode::no;
  int saved = 0;
  for (u32 stream = 0; stream < 100; ++stream) {
    SimState placed = target_racer();
    placed.rng_stream = stream;
    sim_step(world, placed, {SimActionKind::race}, within);
    EXPECT_EQ(placed.retries_left, 3);
    EXPECT_LE(placed.last_race.final_place, 3);

    SimState no_clocks = target_racer();
    no_clocks.rng_stream = stream;
    // Clearing the first flag alone is enough to block clocks for this race at turn 30; the other
    // two stay set.
    no_clocks.retry_allowed = {0, 1, 1};
    sim_step(world, no_clocks, {SimActionKind::race}, beyond);
    EXPECT_EQ(no_clocks.retries_left, 3);
    EXPECT_EQ(no_clocks.failed, 1);

    SimState clocks = target_racer();
    clocks.rng_stream = stream;
    sim_step(world, clocks, {SimActionKind::race}, beyond);
    EXPECT_LT(clocks.retries_left, 3);
    EXPECT_EQ(clocks.race_stats.at(RaceStat::clocks_used), 3 - clocks.retries_left);
    if (clocks.failed == 0) {
      ++saved;
      EXPECT_EQ(clocks.race_stats.at(RaceStat::clock_saves), 1);
    }
  }
  EXPECT_GT(saved, 0);
}

// race_streak counts the races already run before the step, so 2 makes this race the third in a
// row and 3 makes it the fourth.
TEST(RaceUnderRules, OnlyAFourthRaceInARowCanBeSevere) {
  const SimWorld world = race_world();
  i64 severe_at_third = 0;
  i64 penalties_at_third = 0;
  i64 severe_later = 0;
  for (u32 stream = 0; stream < 300; ++stream) {
    SimState third = racer();
    third.rng_stream = stream;
    third.race_streak = 2;
    sim_step(world, third, {SimActionKind::race}, {});
    severe_at_third += third.race_stats.at(RaceStat::severe_penalties);
    penalties_at_third += third.race_stats.at(RaceStat::penalties);

    SimState fourth = racer();
    fourth.rng_stream = stream;
    fourth.race_streak = 3;
    sim_step(world, fourth, {SimActionKind::race}, {});
    severe_later += fourth.race_stats.at(RaceStat::severe_penalties);
    if (fourth.race_stats.at(RaceStat::severe_penalties) == 1) {
      EXPECT_EQ(fourth.last_race.penalty_event_id, 7004);
    }
  }
  EXPECT_EQ(severe_at_third, 0);
  // Over 300 tries a rate near 0.6 or 0.4 has a standard error of about 0.028, so the margin of
  // 0.1 is some three and a half of them. The streams are fixed, so a passing result stays the
  // same from run to run.
  EXPECT_NEAR(static_cast<double>(penalties_at_third) / 300, 0.6, 0.1);
  EXPECT_NEAR(static_cast<double>(severe_later) / 300, 0.9842 * 21 / 52, 0.1);
}

TEST(RaceUnderRules, TheFinalRaceIsOneOfTheSpecialRacesSheSuits) {
  const SimWorld world = race_world();
  // Slot 0 still names programme 1, yet programme 5 is run: at turn 78 the race follows from her
  // history and not from the slot. Either place is accepted, so final_race_won is compared with
  // the place instead of a fixed value.
  SimState state = racer();
  state.snapshot.turn = 78;
  state.no_placement_turns = {78};
  state.race_history = {{20, 4, 1}, {24, 4, 2}};  // middle distance on turf
  sim_step(world, state, {SimActionKind::race}, {});
  ASSERT_FALSE(state.last_race.empty);
  EXPECT_EQ(state.last_race.program_id, 5);
  EXPECT_EQ(state.last_race.context, 3);
  EXPECT_EQ(state.race_stats.final_race_won, state.last_race.final_place == 1);
  EXPECT_EQ(state.finished, 1);  // the career ends after turn 78
  EXPECT_EQ(state.failed, 0);
}

TEST(RaceUnderRules, ACareerOfRacesPlaysTheSameTwice) {
  const SimWorld world = race_world();
  SimState start = racer();
  start.snapshot.turn = 13;
  auto play = [&](u32 stream) {
    SimState state = clone_sim_state(start);
    state.rng_stream = stream;
    // Turns 13 to 78 take 66 steps, so a limit of 80 leaves room for a full career and still ends
    // the loop if one fails to finish.
    for (int step = 0; step < 80 && state.finished == 0; ++step) {
      // Resting on turns divisible by 3 keeps her to two races in a row.
      const bool race = state.snapshot.turn % 3 != 0;
      sim_step(world, state, race ? SimAction{SimActionKind::race} : SimAction{SimActionKind::rest},
               {});
    }
    return state;
  };
  const SimState first = play(5);
  EXPECT_EQ(first.finished, 1);
  EXPECT_GT(first.race_history.size(), 10u);
  EXPECT_EQ(play(5), first);
  EXPECT_NE(play(6), first);

  std::vector<SimState> branches(8);
  {
    // A jthread joins when it is destroyed, so this block must close before the branches are
    // compared. Each thread writes its own element, and the vector has its full size beforehand,
    // so no element moves while a thread holds a reference to it.
    std::vector<std::jthread> threads;
    for (SimState& branch : branches) threads.emplace_back([&] { branch = play(5); });
  }
  for (const SimState& branch : branches) EXPECT_EQ(branch, first);
}

TEST(RaceSlots, OfferTheOpenRacesByValue) {
  const RaceTables t = tables();
  SimState state = racer();
  // With one win, three of the four programmes of turn 30 are open, which leaves the last two of
  // the five slots empty.
  const auto slots = race_slots_compute(t, state);
  EXPECT_EQ(slots[0].program_id, 1);  // the only graded race with a reward cell
  EXPECT_EQ(slots[1].program_id, 2);  // equal scores: the lower id first
  EXPECT_EQ(slots[2].program_id, 4);
  EXPECT_EQ(slots[3].target_flag, RaceSlot::kEmptyRaceSlot);  // no maiden after a win
  EXPECT_EQ(slots[4].target_flag, RaceSlot::kEmptyRaceSlot);
  state.race_wins = 0;
  EXPECT_EQ(open_races_at(t, state, kTurn), (std::vector<i64>{2, 3}));
  state.snapshot.turn = 12;
  for (const RaceSlot& slot : race_slots_compute(t, state)) {
    EXPECT_EQ(slot.target_flag, RaceSlot::kEmptyRaceSlot);
  }
  EXPECT_EQ(race_win_chance(t, 2000, 30, 3, 7, 7, 100, 3), 0.0);  // distance worse than D
}

// The checks build on each other. History decides first, so it must be cleared before the
// aptitudes can show, and the dirt aptitude of 4 still stands when the goddess results turn the
// choice back to programme 6.
TEST(SpecialRaces, FollowHerRacingElseHerAptitudes) {
  const RaceTables t = tables();
  SimState state = racer();
  EXPECT_TRUE(special_race_programs(t, state, 25).empty());
  state.race_history = {{20, 2, 1}, {21, 2, 1}};  // short races
  EXPECT_EQ(special_race_programs(t, state, 78), (std::vector<i64>{6}));
  state.race_history.clear();
  state.snapshot.proper_ground_dirt = 4;
  EXPECT_EQ(special_race_programs(t, state, 78), (std::vector<i64>{5}));
  state.goddess_race_results = {2, 0, 0};  // counts as history only at the final
  EXPECT_EQ(special_race_programs(t, state, 78), (std::vector<i64>{6}));
}

// The product is kept in hundredths, raised by a rounding amount and then cut by integer division:
// 1 009 949 / 100 gives 10099, where the bare product would give 10098. In the last case the two
// middle percentages add up before the final one multiplies: 1000 x 1.17 x 1.10 = 1287.
TEST(RaceFans, RoundOnlyLargeProducts) {
  EXPECT_EQ(fans_of_result(999, 0, 0, 0) * 100, 99900);
  EXPECT_EQ(fans_of_result(1000, 0, 0, 0), 1000);   // 100 000 gets 5, lost to the division
  EXPECT_EQ(fans_of_result(9999, 0, 0, 1), 10099);  // 1 009 899 + 50
  EXPECT_EQ(fans_of_result(1000, 9, 8, 10), 1287);
}

}  // namespace
}  // namespace velmor::engines
