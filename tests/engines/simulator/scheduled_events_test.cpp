/*
 * Rests a trainee into a turn with a fixed event and checks what she gains as that turn begins.
 * stories() builds a deck with one story, and before_turn() places the state on the turn before
 * it. The fan checks arrive even with an empty world, while the turn 55 event is tested with its
 * rule bit set. Event_stats row 4 counts these events.
 */
#include "engines/simulator/sim_step.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

EventOutcome gain(std::size_t stat, i64 amount) {
  EventOutcome o;
  o.stats[stat] = amount;
  return o;
}

// A two-option story at turn 30: option 1 (the default) raises speed, option 2 stamina.
SimDeckTable stories(bool after_turn) {
  EventOptionStats story;
  story.event_id = 4242;
  story.choices = 2;
  story.default_option = 1;
  story.options = {{1, {gain(0, 5)}}, {2, {gain(1, 7)}}};
  SimDeckTable deck;
  // Both forms land as turn 30 begins: one is filed under turn 30 itself, the other under turn 29
  // with after_turn set.
  deck.scheduled_events = {{story, after_turn ? 29 : 30, 3, after_turn}};
  return deck;
}

SimState before_turn(i64 turn, bool after_turn = false) {
  SimState state;
  state.snapshot.turn = turn;
  state.snapshot.stats = {100, 100, 100, 100, 100};
  state.snapshot.fans = 50000;
  state.scenario_tables = std::make_shared<const SimDeckTable>(stories(after_turn));
  return state;
}

TEST(ScheduledEvents, AStoryLandsAsItsTurnBegins) {
  SimState state = before_turn(29);
  sim_step({}, state, {SimActionKind::rest}, {});
  EXPECT_EQ(state.snapshot.stats[0], 105);
  EXPECT_EQ(state.event_stats[4][0], 1);
  ASSERT_EQ(state.step_events.size(), 1u);
  EXPECT_EQ(state.step_events[0].context.story_id, 4242);

  SimState picked = before_turn(29);
  SimStepInput choices;
  choices.event_picks[0] = 0x0101;  // use option index 1
  sim_step({}, picked, {SimActionKind::rest}, choices);
  EXPECT_EQ(picked.snapshot.stats[1], 107);
  EXPECT_EQ(picked.snapshot.stats[0], 100);

  SimState closing = before_turn(29, true);  // held at turn 29, landing as turn 30 begins
  sim_step({}, closing, {SimActionKind::rest}, {});
  EXPECT_EQ(closing.snapshot.stats[0], 105);
  // A rest at turn 28 leads to turn 29, one too early for the story.
  SimState early = before_turn(28);
  sim_step({}, early, {SimActionKind::rest}, {});
  EXPECT_EQ(early.snapshot.stats[0], 100);
}

// Her 50000 fans fall short of the usual bar, which pays 20 skill points. The same fans clear the
// lower bar of 40000, so nothing is paid, yet the event is still counted.
TEST(ScheduledEvents, FanChecksPayThoseShortOfTheBar) {
  SimState short_of = before_turn(50);
  sim_step({}, short_of, {SimActionKind::rest}, {});
  EXPECT_EQ(short_of.skill_points_earned, 20);
  SimState lower = before_turn(50);
  lower.snapshot.card_id = 105250;  // runs against the lower bar of 40000
  sim_step({}, lower, {SimActionKind::rest}, {});
  EXPECT_EQ(lower.skill_points_earned, 0);
  EXPECT_EQ(lower.event_stats[4][0], 1);
}

TEST(ScheduledEvents, TheTurn55EventFollowsFansAndThePartnersBond) {
  SimWorld world;
  world.modelled = rule_bit::turn_55_event;
  SimState good = before_turn(54);
  // With 70000 fans and a bond of 60 with target 102, motivation rises from 3 to 4 and no skill
  // points come. The second state has neither, and gets 25 points instead.
  good.snapshot.fans = 70000;
  good.snapshot.motivation = 3;
  good.snapshot.eval_target_ids = {102};
  good.snapshot.evaluations = {60};
  sim_step(world, good, {SimActionKind::rest}, {});
  EXPECT_EQ(good.snapshot.motivation, 4);
  EXPECT_EQ(good.skill_points_earned, 0);

  SimState bad = before_turn(54);
  bad.snapshot.vital = 50;
  sim_step(world, bad, {SimActionKind::rest}, {});
  EXPECT_EQ(bad.skill_points_earned, 25);
}

}  // namespace
}  // namespace velmor::engines
