/*
 * Covers the events drawn from a story pool and the functions that pay an event's outcome. The
 * first tests build a world whose model holds a small pool and let sim_step draw from it after a
 * training or an outing; the later ones call the outcome and bond functions directly on a state.
 * Each pool story pays a different, recognisable speed gain, so the final stats tell whether an
 * event fired.
 */
#include "engines/gm_world/gm_world_model.h"
#include "engines/simulator/event_outcome.h"
#include "engines/simulator/sim_step.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

constexpr i64 kChara = 10;

EventOptionStats story(i64 id, i64 gain) {
  EventOutcome outcome;
  outcome.stats = {gain, 0, 0, 0, 0};
  EventOptionStats s;
  s.event_id = id;
  s.choices = 1;
  s.default_option = 2;
  s.options = {{2, {outcome}}};  // the option an event takes when nobody chooses
  return s;
}

// Scheduled stories belong to one trainee: outing 702 of character 10 gets the id 500000000 +
// 10000 + 702 = 500010702. The generic story is stored under its bare ending, 715.
SimWorld pool_world(u32 bits) {
  EventPoolModel pool;
  pool.generic_trainee = {story(715, 7)};
  for (const i64 outing : {702, 703, 705, 706}) {
    const i64 id = 500000000 + 1000 * kChara + outing;
    pool.scheduled_stories[id] = story(id, 3);
  }
  GmWorldModel model;
  model.events = std::make_shared<const EventPoolModel>(pool);
  SimWorld world;
  world.modelled = bits;
  world.model = std::make_shared<const GmWorldModel>(std::move(model));
  return world;
}

SimState trainee() {
  SimState state;
  state.snapshot.turn = 20;
  // The card id 1001 divided by 100 gives character 10, which ties the trainee to the scheduled
  // stories of the pool.
  state.snapshot.card_id = kChara * 100 + 1;
  state.snapshot.vital = 50;
  state.snapshot.stats = {100, 100, 100, 100, 100};
  state.snapshot.trainings[0].gains = {10, 0, 0, 0, 0, 0, -10};
  return state;
}

TEST(PoolEvents, StoriesAreFoundByIdAndSharedIdsByTheirEnd) {
  const SimWorld world = pool_world(0);
  const EventPoolModel& pool = *world.gm().events;
  // Character 42 has no story of its own, but the ending 715 matches the generic one. The copy
  // returned carries the id that was asked for, not 715.
  const auto shared = story_lookup(pool, 500000715 + 1000 * 42);
  ASSERT_TRUE(shared);
  EXPECT_EQ(shared->event_id, 500000715 + 1000 * 42);
  EXPECT_TRUE(story_lookup(pool, 500010702));
  // The ending 702 exists only for character 10, so character 20 finds nothing: scheduled stories
  // aren't shared by their ending.
  EXPECT_FALSE(story_lookup(pool, 500020702));
}

TEST(PoolEvents, ARandomEventNowAndThenAfterATraining) {
  const SimWorld world = pool_world(rule_bit::random_events);
  SimStepInput choices;
  // Ruling out failure leaves two results for speed: 100 + 10 from the training, or 117 when story
  // 715 adds its 7.
  choices.training_failure_mode = OutcomeMode::no;
  int fired = 0;
  for (u32 stream = 0; stream < 2000; ++stream) {
    SimState state = trainee();
    state.rng_stream = stream;
    sim_step(world, state, {SimActionKind::training, 0, 0, 0}, choices);
    fired += state.snapshot.stats[0] == 117 ? 1 : 0;
    EXPECT_TRUE(state.snapshot.stats[0] == 110 || state.snapshot.stats[0] == 117);
  }
  // At a rate near 0.06 the standard deviation over 2000 streams is about 0.005, so the margin is
  // almost three of them.
  EXPECT_NEAR(fired / 2000.0, 0.0597, 0.015);
}

TEST(PoolEvents, OutingsTellEachStoryOnce) {
  const SimWorld world = pool_world(rule_bit::outing_events);
  SimState state = trainee();
  for (int outing = 0; outing < 12; ++outing) {
    // A step moves the turn on, so it is set back to keep the twelve outings on an ordinary turn
    // and out of the camp.
    state.snapshot.turn = 20;
    sim_step(world, state, {SimActionKind::outing}, {});
  }
  EXPECT_EQ(state.pool_event_count, 12);
  EXPECT_EQ(state.pool_event_bits, 0b11111);  // 702, 703, 705, 706 and the rest
  // Four of the twelve outings tell a story and pay 3 each. The other eight still count as events
  // but add no speed.
  EXPECT_EQ(state.snapshot.stats[0], 100 + 4 * 3);
  EXPECT_EQ(state.event_stats[5][0], 4);

  // An outing on a camp turn draws no pool event, so even the counter stays at 0.
  SimState camp = trainee();
  camp.snapshot.turn = 38;
  sim_step(world, camp, {SimActionKind::outing}, {});
  EXPECT_EQ(camp.pool_event_count, 0);
}

TEST(PoolEvents, ATraineeEventPaysItsLastTrainingBonusAndItsPartnersBond) {
  EventOutcome outcome;
  outcome.stats = {5, 0, 0, 0, 0};
  outcome.last_training_bonus = 3;
  outcome.staff_present = true;
  outcome.staff_kind = 103;
  outcome.staff_amount = 10;
  struct Case {
    std::size_t training;
    bool favour;
    i64 bond_before;
    std::array<i64, 2> stats;  // speed and power after
    i64 bond_gain;
  };
  // Training 2 adds the bonus of 3 to stat 2, while training 0 adds it to speed on top of the
  // story's 5, giving 108. In the last case a bond of 95 would gain 10 + 2, but the delta reports
  // the 5 that fit below 100.
  const std::vector<Case> cases{
      {2, false, 40, {105, 103}, 10},
      {5, false, 40, {105, 100}, 10},  // no training: no bonus
      {0, true, 40, {108, 100}, 12},   // condition 9 adds 2
      {2, true, 95, {105, 103}, 5},    // capped at 100
  };
  for (const Case& c : cases) {
    SimState state = trainee();
    state.snapshot.eval_target_ids = {1, 102, 103};
    state.snapshot.evaluations = {0, 20, c.bond_before};
    if (c.favour) state.snapshot.chara_effect_ids = {9};
    const PartnerOutcomeDeltas d =
        apply_event_outcome_with_partner(state, nullptr, outcome, c.training);
    EXPECT_EQ(state.snapshot.stats[0], c.stats[0]);
    EXPECT_EQ(state.snapshot.stats[2], c.stats[1]);
    EXPECT_EQ(d.partner_bond, c.bond_gain);
    EXPECT_EQ(state.snapshot.evaluations[1], 20);  // the other partner's stays
  }
  SimState alone = trainee();  // no partner entry: no bond and no delta
  EXPECT_EQ(apply_event_outcome_with_partner(alone, nullptr, outcome, 0).partner_bond, 0);
}

TEST(PoolEvents, BondsRiseOnlyWhereTheStateListsThem) {
  SimState state = trainee();
  state.snapshot.eval_target_ids = {1, 2, 102};
  state.snapshot.evaluations = {97, 10, 50};
  // Deck positions count from 0 and target ids from 1, so position 1 raises id 2. Partner indexes
  // start at id 102. A bond of 97 stops at 100, and a missing entry is skipped, not added.
  bond_plus_five(state, 0);
  bond_plus_five(state, 1);
  bond_plus_five(state, 4);  // position 5 has no entry
  partner_bond_gain(state, 0, 4);
  partner_bond_gain(state, 1, 4);  // 103 has no entry
  EXPECT_EQ(state.snapshot.evaluations, (std::vector<i64>{100, 15, 54}));

  OutcomeTotals totals{};
  OutcomeDeltas d;
  d.stats = {1, 2, 0, 0, 3};
  d.skill_points = 5;
  d.bond = 2;
  accumulate_outcome_totals(totals, 3, d);
  accumulate_outcome_totals(totals, 3, d);
  accumulate_outcome_totals(totals, 6, d);  // no such source
  // Slot 0 counts the calls, slot 1 sums the five stats (6 a call, so 12), slot 2 the skill points
  // and slot 5 the bond. Source 6 lies outside the table and leaves it unchanged.
  EXPECT_EQ(totals[3], (std::array<i64, 8>{2, 12, 10, 0, 0, 4, 0, 0}));
}

}  // namespace
}  // namespace velmor::engines
