/*
 * Rests a trainee through sim_step and checks which random story lands, what it pays and how it is
 * recorded. world_of() sets one rate per kind of event for all turns, and trainee() supplies a
 * deck whose stories each raise a different stat, so the stat that moved tells which list was
 * used. With a rate of 1.0 the event is certain and no sampling is needed. The row of event_stats
 * tells the kind: 0 chain, 1 character, 2 off, 3 trainee.
 */
#include "engines/gm_world/gm_world_model.h"
#include "engines/simulator/sim_step.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

EventOptionStats story(i64 id, std::size_t stat, i64 gain) {
  EventOutcome outcome;
  outcome.stats[stat] = gain;
  EventOptionStats s;
  s.event_id = id;
  s.choices = 1;
  s.default_option = 1;
  // Option 2 exists but changes nothing, so a gain proves that option 1, the default, was applied.
  s.options = {{1, {outcome}}, {2, {EventOutcome{}}}};
  return s;
}

// Rates left out of a designated initialiser stay 0, so a test names just the kind it wants to
// happen.
struct Rates {
  double chain = 0;
  double chara = 0;
  double off = 0;
  double open = 0;
};

SimWorld world_of(u32 bits, const Rates& rates) {
  EventPoolModel pool;
  pool.chain_rates.fill(rates.chain);
  pool.chara_rates.fill(rates.chara);
  pool.off_rates.fill(rates.off);
  pool.open_rates.fill(rates.open);
  pool.off_list = {{story(830001001, 3, 4), 1}};
  // An event belongs to the turn that begins after the step, so closing turn 41 silences a rest
  // taken at turn 40.
  pool.closed_turns[41] = true;
  GmWorldModel model;
  model.events = std::make_shared<const EventPoolModel>(pool);
  SimWorld world;
  world.modelled = bits;
  world.model = std::make_shared<const GmWorldModel>(std::move(model));
  return world;
}

SimState trainee(i64 turn) {
  SimState state;
  state.snapshot.turn = turn;
  state.snapshot.card_id = 100101;
  state.snapshot.vital = 50;
  state.snapshot.max_vital = 100;
  state.snapshot.motivation = 3;
  state.snapshot.stats = {100, 100, 100, 100, 100};
  state.snapshot.eval_target_ids = {1};
  state.snapshot.evaluations = {10};
  auto deck = std::make_shared<SimDeckTable>();
  deck->deck_events.resize(6);
  deck->deck_events[0].chain = {story(820001001, 0, 5), story(820001002, 0, 7)};
  deck->deck_events[0].chara = {story(820001101, 1, 3)};
  // The 20% bonus is cut to a whole number: a gain of 7 becomes 8.4 and pays 8.
  deck->event_bonus = {{0, 20}};
  deck->random_events = {story(501001501, 2, 6)};
  state.scenario_tables = deck;
  return state;
}

constexpr u32 kSupport = rule_bit::support_cards;
constexpr u32 kTrainee = rule_bit::support_cards | rule_bit::trainee_random_events;

// Three rests meet a chain of two stories, so the third finds nothing left and the counter stays
// at 2.
TEST(ScenarioEvents, ADeckCardTellsItsChainInOrderWithItsBonusAndBond) {
  const SimWorld world = world_of(kSupport, {.chain = 1.0});
  SimState state = trainee(20);
  for (int turn = 0; turn < 3; ++turn) sim_step(world, state, {SimActionKind::rest}, {});
  EXPECT_EQ(state.scenario_counters[0], 2);         // both chain events told, then none left
  EXPECT_EQ(state.snapshot.stats[0], 100 + 6 + 8);  // 5 and 7 with a 20% bonus
  EXPECT_EQ(state.event_stats[0][0], 2);
  EXPECT_EQ(state.snapshot.evaluations[0], 10);  // the outcomes carry no bond
}

TEST(ScenarioEvents, EachKindComesFromItsOwnList) {
  struct Case {
    const char* name;
    u32 bits;
    Rates rates;
    std::size_t stat;
    i64 gain;
    // Row of event_stats in which this kind of event is counted.
    std::size_t record;
  };
  const std::vector<Case> cases{
      {"character", kSupport, {.chara = 1.0}, 1, 3, 1},
      {"off", kSupport, {.off = 1.0}, 3, 4, 2},
      {"trainee", kTrainee, {.open = 1.0}, 2, 6, 3},
  };
  for (const Case& c : cases) {
    SimState state = trainee(20);
    sim_step(world_of(c.bits, c.rates), state, {SimActionKind::rest}, {});
    EXPECT_EQ(state.snapshot.stats[c.stat], 100 + c.gain) << c.name;
    EXPECT_EQ(state.event_stats[c.record][0], 1) << c.name;
  }
  SimState state = trainee(20);
  sim_step(world_of(kTrainee, {.open = 1.0}), state, {SimActionKind::rest}, {});
  // Bit 0 marks the first random event as used. The second rest still has a rate of 1.0, but the
  // list holds nothing else, so the count stays at 1.
  EXPECT_EQ(state.scenario_event_bits, 1u);
  sim_step(world_of(kTrainee, {.open = 1.0}), state, {SimActionKind::rest}, {});
  EXPECT_EQ(state.event_stats[3][0], 1);  // her only random event has come
}

TEST(ScenarioEvents, TheCallersPickDecidesTheOptionUnlessItHasNoOutcomes) {
  // The chain's first story offers options 1 (speed) and 2 (wit), both 20% up by the card's event
  // bonus; a third has no outcomes.
  const SimWorld world = world_of(kSupport, {.chain = 1.0});
  SimState base = trainee(20);
  // The state holds its tables as shared data, so the test edits a copy and puts that in place.
  auto deck = std::make_shared<SimDeckTable>(*base.scenario_tables);
  deck->deck_events[0].chain[0].options[1].outcomes[0].stats[4] = 9;
  // Three choices are declared but two options are listed, so a pick of the third finds no
  // outcomes.
  deck->deck_events[0].chain[0].choices = 3;
  base.scenario_tables = deck;
  struct Case {
    u16 pick;
    i64 speed;
    i64 wit;
    i64 told;
  };
  // The low byte marks that a pick was made and the high byte holds the option counted from 0, so
  // 1 | (1 << 8) means option 2. Its wit gain of 9 becomes 10.8 with the bonus and pays 10.
  const std::vector<Case> cases{
      {0, 106, 100, 1},             // no pick: the usual option
      {1 | (1 << 8), 100, 110, 1},  // option 2 picked
      {1 | (2 << 8), 100, 100, 0},  // option 3 has no outcomes: no event
  };
  for (const Case& c : cases) {
    SimState state = base;
    SimStepInput choices;
    choices.event_picks[0] = c.pick;
    sim_step(world, state, {SimActionKind::rest}, choices);
    EXPECT_EQ(state.snapshot.stats[0], c.speed) << c.pick;
    EXPECT_EQ(state.snapshot.stats[4], c.wit) << c.pick;
    EXPECT_EQ(state.event_stats[0][0], c.told) << c.pick;
    // The chain moves on even when nothing was paid, so an empty option uses up its story.
    EXPECT_EQ(state.scenario_counters[0], 1) << "the story was told either way";
  }
}

TEST(ScenarioEvents, NoEventWithoutTheRuleOnAClosedTurnOrOutsideTurns2To72) {
  // In order: no rule bit, the closed turn 41, turn 73 past the end, and turn 1 before the start.
  const std::vector<std::pair<u32, i64>> cases{
      {0, 20}, {kSupport, 40}, {kSupport, 72}, {kSupport, 0}};
  for (const auto& [bits, turn] : cases) {
    SimState state = trainee(turn);
    sim_step(world_of(bits, {.chain = 1.0}), state, {SimActionKind::rest}, {});
    EXPECT_EQ(state.scenario_counters[0], 0) << bits << " " << turn;
  }
}

}  // namespace
}  // namespace velmor::engines
