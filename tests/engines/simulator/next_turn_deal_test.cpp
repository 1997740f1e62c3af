/*
 * Runs one rest through sim_step and inspects what is dealt for the turn that follows: facility
 * levels, support card seats, scenario partners and spirit offers. The deal belongs to the next
 * turn, so a state set to turn 20 is checked as turn 21, and limits are tested by starting one
 * turn before them. Seeds and streams are fixed, which makes the random deals repeatable.
 */
#include <algorithm>

#include "engines/simulator/card_presence.h"
#include "engines/simulator/sim_step.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

// Six speed cards whose specialty all but forbids any other training.
SimCardTable speed_cards() {
  // Row 1 belongs to card 1. Its rate of 1e9 swamps the other placement weights, so the seat draws
  // are predictable without a special seed.
  SimCardTable cards;
  cards.row_of_card = {0, 1};
  cards.card_types = {0, 0};
  cards.specialty_rates = {0, 1e9};
  return cards;
}

SimState dealt_from(i64 turn) {
  SimState state;
  state.snapshot.turn = turn;
  state.snapshot.vital = 80;
  state.facility_points = {30, 60, 0, 0, 90};  // levels 2, 3, 1, 1, 4
  state.rng_seed = 11;
  return state;
}

TEST(NextTurnDeal, LevelsFollowTheFacilitiesOutsideTheCamp) {
  SimState state = dealt_from(20);
  sim_step({}, state, {SimActionKind::rest}, {});
  EXPECT_EQ(state.snapshot.training_levels, (std::array<i64, 5>{2, 3, 1, 1, 4}));
  EXPECT_EQ(state.snapshot.trainings[1].command_id, 105);
  EXPECT_EQ(state.snapshot.trainings[1].level, 3);

  // The rest moves turn 36 to 37, a camp turn, where each level reads 5 whatever the facility
  // points say.
  SimState camp = dealt_from(36);
  sim_step({}, camp, {SimActionKind::rest}, {});
  EXPECT_EQ(camp.snapshot.training_levels, (std::array<i64, 5>{5, 5, 5, 5, 5}));
  EXPECT_EQ(camp.snapshot.trainings[0].command_id, 601);
  for (const VenusCommand& offer : camp.snapshot.venus_commands) {
    EXPECT_NE(offer.command_type, 7);  // no rest in the camp
    // Training offers keep ids below 200 even in the camp, while the dealt trainings carry camp
    // ids such as 601. Code that matches offers to trainings can't compare the two ids directly.
    if (offer.command_type == 1) {
      EXPECT_LT(offer.command_id, 200);
    }
  }
}

TEST(NextTurnDeal, ATrainingSeatsFiveCards) {
  SimState state = dealt_from(20);
  state.snapshot.support_card_ids = {1, 1, 1, 1, 1, 1};
  state.support_tables = std::make_shared<const SimCardTable>(speed_cards());
  sim_step({}, state, {SimActionKind::rest}, {});
  // Slot 5 means no training. The sixth card is pulled to training 0 like the others, but five are
  // already seated there, so it stays out.
  EXPECT_EQ(state.snapshot.card_training_slot, (std::array<i64, 6>{0, 0, 0, 0, 0, 5}));
  EXPECT_EQ(state.snapshot.trainings[0].partner_ids, (std::vector<i64>{1, 2, 3, 4, 5}));
  // These weights are computed after the step, for card 0 on the new turn: 100 for another
  // training and 55 for staying away.
  const auto weights = card_placement_weights(state, 0);
  ASSERT_TRUE(weights);
  EXPECT_EQ((*weights)[1], 100);
  EXPECT_EQ((*weights)[5], 55);
  // Listing the current turn switches placement off, which shows as an empty result and not as
  // zero weights.
  state.no_placement_turns = {state.snapshot.turn};
  EXPECT_FALSE(card_placement_weights(state, 0));
}

TEST(NextTurnDeal, ScenarioPartnersComeOnlyWhenTheyMay) {
  SimWorld world;
  world.modelled = rule_bit::partner_evaluations;
  struct Row {
    i64 turn;
    bool target_turn;
    u32 modelled;
    bool any_102;
    bool any_103;
  };
  // From turn 20 both partners can come, and from turn 10 only 102. Turn 37 leads to camp turn 38,
  // a target turn seats no partner, and with the rule bit clear neither is dealt.
  for (const Row r : {Row{20, false, rule_bit::partner_evaluations, true, true},
                      Row{10, false, rule_bit::partner_evaluations, true, false},
                      Row{37, false, rule_bit::partner_evaluations, false, false},
                      Row{20, true, rule_bit::partner_evaluations, false, false},
                      Row{20, false, 0, false, false}}) {
    world.modelled = r.modelled;
    bool seen_102 = false;
    bool seen_103 = false;
    // A partner may be absent from a single deal, so forty streams are combined: one sighting
    // proves it can come, and none at all is the expected result for the barred rows.
    for (u32 stream = 0; stream < 40; ++stream) {
      SimState state = dealt_from(r.turn);
      state.rng_stream = stream;
      // The deal is made for the turn after the rest, so that turn has to be listed, not r.turn.
      if (r.target_turn) state.no_placement_turns = {r.turn + 1};
      sim_step(world, state, {SimActionKind::rest}, {});
      seen_102 |= state.snapshot.partner_102_slot != 0;
      seen_103 |= state.snapshot.partner_103_slot != 0;
    }
    EXPECT_EQ(seen_102, r.any_102) << r.turn;
    EXPECT_EQ(seen_103, r.any_103) << r.turn;
  }
}

TEST(SpiritOffers, EachCommandOffersASpiritUnlessTheTreeIsCrowned) {
  struct Row {
    i64 turn;
    i64 top;
    bool offers;
  };
  // Offers begin with the deal for turn 3, so starting on turn 1 gives none and on turn 2 gives
  // some. In the top position 9041 and 14 end the offers, while 7 and 8 do not.
  for (const Row r : {Row{1, 0, false}, Row{2, 0, true}, Row{20, 9041, false}, Row{20, 14, false},
                      Row{20, 7, true}, Row{20, 8, true}}) {
    SimState state = dealt_from(r.turn);
    state.snapshot.spirit_ids[15] = r.top;
    sim_step({}, state, {SimActionKind::rest}, {});
    EXPECT_EQ(!state.snapshot.venus_commands.empty(), r.offers) << r.turn << " " << r.top;
  }
  SimState early = dealt_from(9);
  sim_step({}, early, {SimActionKind::rest}, {});
  EXPECT_EQ(early.snapshot.venus_commands.size(), 7u);  // five trainings, outing, rest: no race
  for (const VenusCommand& offer : early.snapshot.venus_commands) {
    EXPECT_GE(offer.spirit_id, 1);
    EXPECT_LE(offer.spirit_id, 22);
    // This leaves out ids 7, 8, 15 and 16: for example (15 - 1) % 8 is 6, while 14 gives 5 and is
    // allowed.
    EXPECT_LE((offer.spirit_id - 1) % 8, 5);
  }
}

TEST(SpiritOffers, AForcedRaceOffersOnlyTheRaceBoostedWhileLeavesAreFree) {
  // With six positions filled the race offer is still boosted; filling the seventh takes the boost
  // away but keeps the offer.
  for (const auto& [filled, boosted] : {std::pair{6, true}, std::pair{7, false}}) {
    SimState state = dealt_from(29);
    // The rest on turn 29 leads to turn 30, and listing that turn makes its race the one command
    // offered.
    state.no_placement_turns = {30};
    for (int leaf = 1; leaf <= filled; ++leaf) state.snapshot.spirit_ids[leaf] = 1;
    sim_step({}, state, {SimActionKind::rest}, {});
    ASSERT_EQ(state.snapshot.venus_commands.size(), 1u);
    EXPECT_EQ(state.snapshot.venus_commands[0].command_type, 4);
    EXPECT_EQ(state.snapshot.venus_commands[0].is_boost, boosted);
  }
}

}  // namespace
}  // namespace velmor::engines
