/*
 * Plays outings with a pal card through sim_step and checks that the outing table decides what
 * they pay. The number of outings left selects the step, so the same state with 3, 2 or 1 left
 * reaches the first, second or third row. The table is built by hand for the rule tests and parsed
 * from JSON for the loading test, and both must pay the same. A last test checks how the spirit of
 * a chosen command enters the tree.
 */
#include "engines/gm_world/gm_world_model.h"
#include "engines/simulator/sim_step.h"
#include "engines/simulator/sim_world_build.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

constexpr SimAction kPalOuting{SimActionKind::pal_outing};

// Card 10021 with three outings: the first pays speed and energy, the second two random stats,
// the third either a skill-point row or, when its draw fails, a mood row.
PalOutingTable outing_table() {
  PalOutingRow first;
  first.stats = {5, 0, 0, 0, 0};
  first.vital = 25;
  first.bond = 5;
  PalOutingRow second;
  second.spread_amount = 4;
  second.spread_count = 2;
  second.motivation = 1;
  PalOutingRow third;
  third.skill_points = 15;
  PalOutingRow moody;
  moody.motivation = -1;
  PalOutingTable table;
  // The third step holds a chance and an alternative: with 0.7 the skill-point row is paid,
  // otherwise the mood row.
  table.cards = {{10021, 3, {{first}, {second}, {third, 0.7, moody}}}};
  // The fallback serves cards without a record; its single row is left at its defaults and pays
  // nothing.
  table.fallback = {0, 1, {{PalOutingRow{}}}};
  return table;
}

// The deck, unlock and outing arrays share their index, so the pal card sits at position 0 in all
// three. Its bond is found through target id 1, the position counted from one.
SimState pal_state(i64 outings_left) {
  SimState state;
  SimSnapshot& s = state.snapshot;
  s.turn = 20;
  s.stats = {100, 100, 100, 100, 100};
  s.vital = 40;
  s.motivation = 3;
  s.support_card_ids = {10021, 0, 0, 0, 0, 0};
  s.eval_target_ids = {1};
  s.evaluations = {50};
  state.card_unlocked = {1, 0, 0, 0, 0, 0};
  state.pal_outings_left = {outings_left, 0, 0, 0, 0, 0};
  state.rng_seed = 21;
  return state;
}

SimWorld table_world() {
  SimWorld world;
  world.modelled = rule_bit::pal_outing_rows;
  world.pal_outings = outing_table();
  return world;
}

TEST(PalOutingTable, EachOutingPaysItsRow) {
  const SimWorld world = table_world();
  // Three outings with three left means step 0: 100 + 5 speed, 40 + 25 energy and 50 + 5 bond. One
  // outing is then used up, and the card stays open because two remain.
  SimState first = pal_state(3);
  sim_step(world, first, kPalOuting, {});
  EXPECT_EQ(first.snapshot.stats[0], 105);
  EXPECT_EQ(first.snapshot.vital, 65);
  EXPECT_EQ(first.snapshot.evaluations[0], 55);
  EXPECT_EQ(first.pal_outings_left[0], 2);
  EXPECT_EQ(first.card_unlocked[0], 1);

  SimState second = pal_state(2);
  sim_step(world, second, kPalOuting, {});
  // Which two stats are drawn depends on the random stream, so only the total gain is checked.
  i64 spread = 0;
  for (const i64 stat : second.snapshot.stats) spread += stat - 100;
  EXPECT_EQ(spread, 8);  // four on each of two stats

  int rows = 0;
  // One outing left selects step 2, the one with a chance. Over 200 streams the share has a
  // standard deviation of about 0.03, so the 0.08 margin is wide enough for sampling noise but
  // would reveal swapped rows.
  for (u32 stream = 0; stream < 200; ++stream) {
    SimState last = pal_state(1);
    last.rng_stream = stream;
    sim_step(world, last, kPalOuting, {});
    EXPECT_EQ(last.card_unlocked[0], 0);  // the last outing closes the card
    rows += last.skill_points_earned == 15 ? 1 : 0;
  }
  EXPECT_NEAR(rows / 200.0, 0.7, 0.08);
}

TEST(PalOutingTable, ACardWithoutARecordTakesTheDefault) {
  const SimWorld world = table_world();
  SimState state = pal_state(1);
  // The step still uses up the outing and closes the card, even though the default row changes no
  // stat.
  state.snapshot.support_card_ids[0] = 30999;
  sim_step(world, state, kPalOuting, {});
  EXPECT_EQ(state.snapshot.stats, pal_state(1).snapshot.stats);
  EXPECT_EQ(state.pal_outings_left[0], 0);
  EXPECT_EQ(state.card_unlocked[0], 0);
}

TEST(PalOutingTable, ThePalCardsLastOutingSetsItsFollowUp) {
  SimWorld world = table_world();
  // The follow-up belongs to the pal card rule, so that bit is needed on top of the one for outing
  // rows.
  world.modelled |= rule_bit::pal_cards;
  SimState state = pal_state(1);
  state.snapshot.support_card_ids[0] = 30067;
  world.pal_outings.cards.push_back({30067, 1, {{PalOutingRow{}}}});
  sim_step(world, state, kPalOuting, {});
  EXPECT_GE(state.card_effect_turns[0], 1);  // 2 to 5, one already counted down
  EXPECT_LE(state.card_effect_turns[0], 5);
}

TEST(PalOutingTable, TheWorldReadsItFromItsDocument) {
  // The keys are short forms of the row fields: s, v, b, m and sp are stats, vital, bond,
  // motivation and skill points. spread gives amount then count, hints are id and level pairs, and
  // p is the chance of the main row against its variant.
  constexpr std::string_view kDocument = R"({"cards": [{"card": 10021, "outings": 3, "steps": [
      {"row": {"s": [5, 0, 0, 0, 0], "v": 25, "b": 5}},
      {"row": {"spread": [4, 2], "m": 1, "hints": [[20051, 2]]}},
      {"row": {"sp": 15}, "p": 0.7, "variant": {"m": -1}}]}],
    "default": {"outings": 0, "steps": []}})";
  SimWorld world = sim_world_build(std::make_shared<const GmWorldModel>(),
                                   {.race_model = {}, .pal_outings = kDocument});
  const PalOutingTable& read = world.pal_outings;
  ASSERT_EQ(read.cards.size(), 1U);
  ASSERT_EQ(read.cards[0].steps.size(), 3U);
  EXPECT_EQ(read.cards[0].steps[1].success.hints, (std::vector<std::pair<i64, i64>>{{20051, 2}}));
  EXPECT_EQ(read.cards[0].steps[2].variant_chance, 0.7);
  ASSERT_TRUE(read.cards[0].steps[2].variant);
  EXPECT_EQ(read.cards[0].steps[2].variant->motivation, -1);
  EXPECT_FALSE(read.cards[0].steps[0].variant);

  // Assigning the mask, not adding to it, leaves this one rule on, so the gains below can come
  // from the parsed table alone.
  world.modelled = rule_bit::pal_outing_rows;
  SimState state = pal_state(3);
  sim_step(world, state, kPalOuting, {});
  EXPECT_EQ(state.snapshot.stats[0], 105);
  EXPECT_EQ(state.snapshot.vital, 65);
  EXPECT_EQ(state.snapshot.evaluations[0], 55);

  // A document that lacks its keys is refused with an error and not taken as an empty table.
  EXPECT_THROW(sim_world_build(std::make_shared<const GmWorldModel>(), {.pal_outings = "{}"}),
               Error);
  // The shipped table holds a record for each card it names, with a step for each outing of the
  // pals the practice careers went out with.
  const PalOutingTable shipped =
      sim_world_build(std::make_shared<const GmWorldModel>()).pal_outings;
  EXPECT_EQ(shipped.cards.size(), 13U);
  EXPECT_EQ(shipped.card(30137).steps.size(), 5U);
  EXPECT_EQ(shipped.card(30081).steps.size(), 7U);
}

TEST(SpiritTree, TheActionsSpiritIsPlacedTwiceWhenBoosted) {
  SimState state = pal_state(0);
  // The offer must stand in the state before the step, since the rest looks up its own command,
  // type 7, there and takes spirit 3 with the boost flag. The step then deals new offers over it.
  state.snapshot.venus_commands = {{7, 701, 3, true}};
  sim_step({}, state, {SimActionKind::rest}, {});
  EXPECT_EQ(state.snapshot.spirit_ids[1], 3);
  EXPECT_EQ(state.snapshot.spirit_ids[2], 3);
  EXPECT_NE(state.snapshot.spirit_ids[9], 0);  // the full pair merged
}

}  // namespace
}  // namespace velmor::engines
