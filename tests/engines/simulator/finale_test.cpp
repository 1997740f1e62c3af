/*
 * Steps a simulated career through its last turns and checks what the finale, pal cards, card
 * events and the goddess choice pay out. Most tests build a state by hand, hand it to sim_step
 * with a world whose rule bits switch on just the rule under test, then read the rewards back from
 * the same state. The card event test calls the outcome functions directly instead. Seeds are
 * fixed and only the stream varies, so the draws repeat from run to run.
 */
#include "engines/gm_world/gm_world_model.h"
#include "engines/simulator/card_event_outcome.h"
#include "engines/simulator/sim_step.h"
#include "engines/skill_book/skill_book.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

// Turn 78: the final race.
SimState at_finale() {
  SimState state;
  state.snapshot.turn = 78;
  state.snapshot.stats = {500, 500, 500, 500, 500};
  state.no_placement_turns = {78};
  state.rng_seed = 1;
  return state;
}

// Leaves the race rules and the model out, so the result comes from the stat total; extra adds
// further rule bits on top.
SimWorld finale_world(u32 extra = 0) {
  SimWorld world;
  world.modelled = rule_bit::finale_result | extra;
  return world;
}

TEST(Finale, RewardsByItsResultAndEndsTheCareer) {
  // Without the race rules the finale's result is drawn against the fitted stat total.
  SimState strong = at_finale();
  strong.snapshot.stats = {2000, 2000, 2000, 2000, 2000};
  // The caps sit well above 2000 so that the rewards asserted below are not clipped by them.
  strong.snapshot.max_stats = {3000, 3000, 3000, 3000, 3000};
  int wins = 0;
  for (u32 stream = 0; stream < 50; ++stream) {
    SimState state = strong;
    state.rng_stream = stream;
    sim_step(finale_world(), state, {SimActionKind::race}, {});
    EXPECT_EQ(state.finished, 1);
    // The finale ends the career without advancing the turn, so finished is the only sign that the
    // step was taken.
    EXPECT_EQ(state.snapshot.turn, 78);
    wins += state.skill_points_earned == 140 ? 1 : 0;
    EXPECT_TRUE(state.skill_points_earned == 140 || state.skill_points_earned == 40);
  }
  EXPECT_EQ(wins, 50);  // T = 10000 is far past the fitted 4323

  SimState won = strong;
  sim_step(finale_world(), won, {SimActionKind::race}, {});
  EXPECT_EQ(won.snapshot.stats[0], 2000 + 20);  // (20 + 20) halved past 1200
  SimState boosted = strong;
  // The window runs from turn 70 to 80 and so covers the finale. Only one of the two 20s of a win
  // is raised, to 33; the other stays 20, and 33 halves to 16 because the halving rounds down.
  boosted.snapshot.venus_active_effects = {{9040, 401, 70, 80}};
  boosted.scenario_tables = std::make_shared<const SimDeckTable>(SimDeckTable{25});
  sim_step(finale_world(), boosted, {SimActionKind::race}, {});
  EXPECT_EQ(boosted.skill_points_earned, 195);
  EXPECT_EQ(boosted.snapshot.stats[0], 2000 + 16 + 10);  // 33 and 20, each halved

  // A total of 500 lies far under the fitted one, so this finale is lost: 15 to each stat, not
  // halved below 1200, and the smaller skill point reward.
  SimState weak = at_finale();
  weak.snapshot.stats = {100, 100, 100, 100, 100};
  sim_step(finale_world(), weak, {SimActionKind::race}, {});
  EXPECT_EQ(weak.skill_points_earned, 40);
  EXPECT_EQ(weak.snapshot.stats[0], 115);

  // With no rule bit set the finale pays nothing, yet the career must still end.
  SimState unplayed = at_finale();
  sim_step({}, unplayed, {SimActionKind::race}, {});
  EXPECT_EQ(unplayed.skill_points_earned, 0);
  EXPECT_EQ(unplayed.finished, 1);
}

TEST(Finale, PalCardsSayFarewellByTheirOutingsLeft) {
  SimState state = at_finale();
  state.snapshot.stats = {100, 100, 100, 100, 100};
  state.snapshot.support_card_ids = {30137, 30081, 0, 0, 0, 0};
  state.card_unlocked = {1, 1, 0, 0, 0, 0};
  // Both cards are unlocked and differ in outings left, 0 against 2, which is what separates the
  // full farewell from the small one.
  state.pal_outings_left = {0, 2, 0, 0, 0, 0};
  sim_step(finale_world(rule_bit::pal_cards), state, {SimActionKind::race}, {});
  // the lost finale's 15, 30137 all done 10, 30081 with outings left 3
  EXPECT_EQ(state.snapshot.stats, (std::array<i64, 5>{128, 128, 128, 128, 128}));
  // The lost finale gives 40 and the two farewells add 15 between them.
  EXPECT_EQ(state.skill_points_earned, 40 + 10 + 5);
}

TEST(CardEvents, SpreadOverDistinctStatsAndScaleByTheCardsBonus) {
  SimState state;
  state.snapshot.turn = 30;
  CardEventOutcome o;
  o.spread_amount = 4;
  // Seven is more than the five stats. Each stat is picked at most once, so the surplus is dropped
  // and none gets 4 twice.
  o.spread_count = 7;
  const CardEventOutcome all = spread_gain_over_stats(o, state, 64);
  EXPECT_EQ(all.stats, (std::array<i64, 5>{4, 4, 4, 4, 4}));
  // The count is cleared once the spread is turned into plain stats, so the result cannot be
  // spread a second time.
  EXPECT_EQ(all.spread_count, 0);
  o.spread_count = 2;
  const CardEventOutcome some = spread_gain_over_stats(o, state, 64);
  // Which two stats are picked depends on the draw, so only their sum of 2 x 4 is checked.
  EXPECT_EQ(some.stats[0] + some.stats[1] + some.stats[2] + some.stats[3] + some.stats[4], 8);

  state.snapshot.eval_target_ids = {1};
  state.snapshot.evaluations = {97};
  state.snapshot.chara_effect_ids = {2, 8};
  // In the pair, 50 raises the vital gain and 20 the stat and skill point gains: 10 vital become
  // 15 and 5 points become 6.
  state.scenario_tables = std::make_shared<const SimDeckTable>(SimDeckTable{0, {}, {{50, 20}}});
  CardEventOutcome gift;
  gift.stats = {10, 0, 0, 0, -3};
  gift.skill_points = 5;
  gift.vital = 10;
  gift.bond = 5;
  gift.cure = 1;
  state.snapshot.vital = 50;
  apply_card_event_outcome(state, gift, 0, 0);
  EXPECT_EQ(state.snapshot.stats[0], 12);  // 10 x 120 / 100
  // The stat started at 0, so the loss also shows that nothing floors it there.
  EXPECT_EQ(state.snapshot.stats[4], -3);  // a loss is taken as it is
  EXPECT_EQ(state.snapshot.skill_point, 6);
  EXPECT_EQ(state.snapshot.vital, 65);
  // 97 + 5 would be 102; the bond stops at 100.
  EXPECT_EQ(state.snapshot.evaluations[0], 100);
  // The cure takes condition 2 away and leaves 8 in place.
  EXPECT_EQ(state.snapshot.chara_effect_ids, (std::vector<i64>{8}));
}

TEST(GoddessChoice, TheStrongestGoddessUnlessTheCallerPicks) {
  SkillBook book;
  // Each entry is a skill's group and rarity. The second goddess hints at the skills of 21027 and
  // the third at those of 21028, so the position of the hints tells who was chosen.
  book.group_rarities = {{21027, 1}, {21027, 2}, {21028, 1}, {21028, 2}};
  GmWorldModel model;
  model.skill_book = std::make_shared<const SkillBook>(book);
  SimWorld world;
  world.modelled = rule_bit::goddess_choice;
  world.model = std::make_shared<const GmWorldModel>(model);
  struct Row {
    std::array<i64, 3> levels;
    std::optional<u8> choice;
    std::array<u8, 4> hints;
    i64 points;
  };
  // The first row is a tie at 5 that goes to the later goddess. The hints depend on her level: 5
  // and 6 give 1 and 3, 4 gives one on the second skill only, and 2 gives one on the first with no
  // skill points.
  for (const Row& r : {Row{{3, 5, 5}, {}, {0, 0, 1, 3}, 40}, Row{{3, 6, 5}, {}, {1, 3, 0, 0}, 40},
                       Row{{4, 4, 3}, 1, {0, 1, 0, 0}, 40}, Row{{0, 2, 0}, {}, {1, 0, 0, 0}, 0}}) {
    SimState state;
    state.snapshot.turn = 77;
    state.snapshot.venus_levels = r.levels;
    state.skill_state.hint_levels.assign(4, 0);
    SimStepInput choices;
    choices.goddess_choice = r.choice;
    sim_step(world, state, {SimActionKind::rest}, choices);
    EXPECT_EQ(state.skill_state.hint_levels, std::vector<u8>(r.hints.begin(), r.hints.end()))
        << r.levels[0] << r.levels[1] << r.levels[2];
    EXPECT_EQ(state.skill_points_earned, r.points);
  }
}

}  // namespace
}  // namespace velmor::engines
