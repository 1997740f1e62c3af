/*
 * Checks the numbers that encode_gm_observation writes for hand-made states. The observation is
 * one flat array cut into named segments, so a test sets a few fields of the state, encodes it and
 * reads cells by segment name and position within the segment. State, card tables and outing
 * chains start empty, which lets a test show both what a field writes and what stays zero without
 * it. Positions are written out as numbers here, so a change of a segment's inner layout has to be
 * followed in these tests.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "engines/gm_encoder/gm_observation.h"
#include "engines/gm_state/gm_state.h"
#include "engines/grand_masters_world/gm_card_tables.h"

namespace velmor::engines {
namespace {

// Searches the layout table by name. An unknown name records a failure without stopping the test,
// since the fatal gtest macros need a void function; the returned 0 then makes the caller read
// from the start of the array.
std::size_t offset_of(std::string_view segment) {
  for (const auto& s : kGmObsSegments)
    if (s.name == segment) return s.offset;
  ADD_FAILURE() << segment;
  return 0;
}

// Holds a finished snapshot, so later changes to the state do not show in it. The position k is
// not compared with the segment's length: one that is too large reads cells of a following
// segment.
struct Encoded {
  GmObservation obs;
  float at(std::string_view segment, std::size_t k) const { return obs[offset_of(segment) + k]; }
};

// Encoding reads the members as they stand at the call, so a test can change the state and encode
// again.
struct Fixture {
  GmState state;
  GmCardTables cards;
  PalOutingTable chains;
  Encoded encode() const { return {encode_gm_observation(state, cards, chains)}; }
};

// A rarity-3 card of class 2 whose levels come at 0, 10, 20, ... experience.
GmCardTables one_card_tables(i64 card_id) {
  GmCardTables cards;
  GmCardInfo card;
  card.rarity = 3;
  card.card_class = 2;
  card.effects[1] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110};
  card.unique_level = 30;
  card.unique_effects = {{116, 1}, {8, 15}};
  cards.card_map[card_id] = card;
  // The list is filed under rarity 3, and index 0 is level 1. Level L therefore starts at (L - 1)
  // * 10 experience, up to 490 for level 50.
  for (i64 level = 0; level < 50; ++level) cards.level_exp[3].push_back(level * 10);
  return cards;
}

TEST(GmObservation, AnEmptyStateFillsEverySegmentToItsLayoutEnd) {
  Fixture f;
  const Encoded e = f.encode();
  EXPECT_EQ(e.at("phase", 3), 1.0F);  // Command
  EXPECT_EQ(e.at("time", 0), 0.0F);
  // Nothing but the phase, the time base's first year and quarter and its deadline, the
  // default trainee's styles and the conditions' absence is written.
  EXPECT_EQ(e.at("time", 1), 1.0F);
  EXPECT_EQ(e.at("time", 5), 1.0F);
  EXPECT_EQ(e.at("time", 21), 1.0F);  // (24 - 0) / 24
  for (std::size_t k = 0; k < 128; ++k) ASSERT_EQ(e.at("event", k), 0.0F) << k;

  f.state.phase = GmPhase::Done;
  EXPECT_EQ(f.encode().at("phase", 5), 1.0F);
}

TEST(GmObservation, TheTimeBaseFollowsTheTurnAndItsYear) {
  struct Row {
    i64 turn;
    float share, last;
    std::size_t year, quarter;
    bool year_end;
  };
  // Years have 24 turns and quarters 6, with turns counted from 1: turn 24 still lies in year 0
  // and quarter 3, turn 72 in year 2 and quarter 11, and turn 73 opens year 3 and quarter 12. Turn
  // 79 is past the end, where the share stays at 1 and the quarter at 12.
  for (const Row& r :
       {Row{0, 0.0F, 1.0F, 0, 0, false}, Row{24, 24.0F / 78, 0.0F, 0, 3, true},
        Row{72, 72.0F / 78, 0.0F, 2, 11, true}, Row{73, 73.0F / 78, 1.0F, 3, 12, false},
        Row{78, 1.0F, 1.0F, 3, 12, false}, Row{79, 1.0F, 1.0F, 3, 12, false}}) {
    Fixture f;
    f.state.clock.turn = r.turn;
    const Encoded e = f.encode();
    EXPECT_FLOAT_EQ(e.at("time", 0), r.share) << r.turn;
    // The loops check the cold cells as well, so a second cell set by mistake fails too.
    for (std::size_t y = 0; y < 4; ++y) EXPECT_EQ(e.at("time", 1 + y), y == r.year ? 1.0F : 0.0F);
    for (std::size_t q = 0; q < 13; ++q)
      EXPECT_EQ(e.at("time", 5 + q), q == r.quarter ? 1.0F : 0.0F) << r.turn << " " << q;
    EXPECT_EQ(e.at("time", 20), r.year_end ? 1.0F : 0.0F) << r.turn;
    EXPECT_FLOAT_EQ(e.at("time", 21), r.last) << r.turn;
  }
}

TEST(GmObservation, ATurnThatOffersOnlyARaceIsMarked) {
  Fixture f;
  // An open race command alone sets the mark; a second open command takes it away.
  f.state.command_open[12] = 1;
  EXPECT_EQ(f.encode().at("time", 19), 1.0F);
  f.state.command_open[7] = 1;  // the infirmary is open too
  EXPECT_EQ(f.encode().at("time", 19), 0.0F);
}

TEST(GmObservation, MotivationOutsideOneToFiveAndNoFansWriteNothing) {
  // The values lie just outside the range on either side. Motivation m has its cell at 17 + m, so
  // an unchecked 0 or 6 would write into a neighbouring cell.
  for (i64 motivation : {0, 6}) {
    Fixture f;
    f.state.trainee.motivation = motivation;
    f.state.trainee.fans = -5;
    const Encoded e = f.encode();
    for (std::size_t k = 18; k < 25; ++k) EXPECT_EQ(e.at("trainee", k), 0.0F) << k;
  }
  Fixture f;
  f.state.trainee.motivation = 5;
  EXPECT_EQ(f.encode().at("trainee", 22), 1.0F);
}

TEST(GmObservation, AFragmentEntryIsPresenceColourLevelAndFlag) {
  Fixture f;
  f.state.fragments[kGmRestCommand] = {.colour = 1, .level = 6, .state = 1};
  f.state.fragments[kGmOutingCommand] = {.colour = 2, .level = 3, .state = kGmNoEntry};
  f.state.fragments[kGmInfirmaryCommand] = {.colour = 0, .level = 1, .state = 0};
  const Encoded e = f.encode();
  // A fragment entry takes 11 cells: presence, three for colour, six for level and the flag.
  // Colour 1 is thus at 5 + 2, level 6 at 5 + 9, and the next entry starts at 16.
  const std::size_t rest = 5;
  EXPECT_EQ(e.at("commands", rest), 1.0F);
  EXPECT_EQ(e.at("commands", rest + 2), 1.0F);  // colour 1
  EXPECT_EQ(e.at("commands", rest + 9), 1.0F);  // level 6
  EXPECT_EQ(e.at("commands", rest + 10), 1.0F);
  float rest_of_base = 0;
  // The sum runs up to cell 38, where the pal entries begin.
  for (std::size_t k = 16; k < 38; ++k) rest_of_base += e.at("commands", k);
  EXPECT_EQ(rest_of_base, 0.0F);  // the outing's entry is none and the infirmary's never encoded
}

TEST(GmObservation, APalEntryReadsItsChainRowAndTheCardsEventBonuses) {
  Fixture f;
  PalOutingCard card{.card_id = 30036, .outings = 10, .steps = {}};
  // Rows are made distinguishable: row r recovers 10 * r and gives r of the first stat, so the 60
  // and the 6 expected below show that row 6 was read.
  for (i64 row = 0; row < 10; ++row) {
    PalOutingStep step;
    step.success.spread_amount = 1;
    step.success.spread_count = 2;
    step.success.stats = {row, 0, 0, 0, 0};
    step.success.vital = 10 * row;
    card.steps.push_back(step);
  }
  f.chains.cards.push_back(card);
  f.state.pals[0] = {.slot = 1, .card_id = 30036, .steps_done = 8, .state = 0};
  f.state.pals[1] = {.slot = 2, .card_id = 30137, .steps_done = 0, .state = 1};

  const Encoded e = f.encode();
  // Pal entries are 9 cells long. The third pal is not set, and its cells must stay zero.
  const std::size_t pal0 = 38, pal1 = 47, pal2 = 56;
  EXPECT_EQ(e.at("commands", pal0), 1.0F);
  EXPECT_EQ(e.at("commands", pal0 + 1), 1.0F);  // not the card-30137 entry
  EXPECT_FLOAT_EQ(e.at("commands", pal0 + 2), 8.0F / 5);
  // Row 6: recovery 60 and gains 6 + 1 + 1 at R = G = 100, since the card map is empty.
  EXPECT_FLOAT_EQ(e.at("commands", pal0 + 3), 60.0F / 50);
  EXPECT_FLOAT_EQ(e.at("commands", pal0 + 4), 8.0F / 50);
  EXPECT_EQ(e.at("commands", pal1 + 1), 0.0F);
  EXPECT_EQ(e.at("commands", pal1 + 6), 1.0F);
  for (std::size_t k = 0; k < 9; ++k) EXPECT_EQ(e.at("commands", pal2 + k), 0.0F);
}

TEST(GmObservation, ARaceSlotMarksLongRunsAndCapsItsFans) {
  struct Row {
    i64 n;
    float clamped, mark;
  };
  // The run length is written as n / 10 with a ceiling of 1, so 12 gives 1. The mark is still 0 at
  // 2, positive at 3, and no higher at 12 than at 7.
  for (const Row& r : {Row{2, 0.2F, 0.0F}, Row{3, 0.3F, 0.21818182F}, Row{7, 0.7F, 0.73386866F},
                       Row{12, 1.0F, 0.73386866F}}) {
    Fixture f;
    RaceSlotEntry& slot = f.state.race_slots.slots[4];
    slot.state = kRaceSlotGraded;
    slot.p = 0.9;
    slot.n = r.n;
    slot.option.expected_fans = 100000;
    slot.option.grade = 100;
    const Encoded e = f.encode();
    // Race slots take 24 cells each, so slot 4 starts at 96.
    const std::size_t base = 4 * 24;
    EXPECT_EQ(e.at("race_slots", base), 1.0F);
    EXPECT_EQ(e.at("race_slots", base + 1), 1.0F);   // G1
    EXPECT_EQ(e.at("race_slots", base + 15), 1.0F);  // min(1.2, 1)
    EXPECT_FLOAT_EQ(e.at("race_slots", base + 19), r.clamped);
    EXPECT_EQ(e.at("race_slots", base + 20), r.mark);
    EXPECT_EQ(e.at("race_slots", base + 22), 1.0F);  // the graded slot
    EXPECT_EQ(e.at("race_slots", 0), 0.0F);          // slot 0 is empty
  }
}

TEST(GmObservation, TheDeckEstimatesLimitBreaksFromTheCardsLevel) {
  struct Row {
    i64 level;
    float estimate;
  };
  // Estimates count started steps of five levels above 30, in quarters: level 31 and level 35 give
  // 1/4, level 36 gives 2/4 and level 50 gives 4/4.
  for (const Row& r :
       {Row{50, 1.0F}, Row{30, 0.0F}, Row{31, 0.25F}, Row{35, 0.25F}, Row{36, 0.5F}}) {
    Fixture f;
    f.cards = one_card_tables(20001);
    // The experience is exactly the threshold of the wanted level, so a comparison that misses
    // equality would read one level too low.
    f.state.support_slots.slots[0] = {.card_id = 20001, .exp = (r.level - 1) * 10, .bond = 80};
    const Encoded e = f.encode();
    EXPECT_EQ(e.at("deck", 3), 1.0F);  // class 2
    EXPECT_FLOAT_EQ(e.at("deck", 8), r.estimate) << r.level;
    EXPECT_FLOAT_EQ(e.at("deck", 9), static_cast<float>(r.level) / 50) << r.level;
    EXPECT_EQ(e.at("deck", 33), 1.0F);  // a unique effect of type 116
  }
}

TEST(GmObservation, WithoutCardRowsADeckSlotKeepsItsBondChainAndFlags) {
  Fixture f;
  f.state.support_slots.slots[2] = {
      .card_id = 30137, .exp = 0, .bond = 85, .chain_events_left = 3, .steps = 5, .slot_flag_a = 1};
  const Encoded e = f.encode();
  // Deck slots take 35 cells each, so slot 2 starts at 70.
  const std::size_t base = 2 * 35;
  EXPECT_EQ(e.at("deck", base), 1.0F);
  // These cells, among them class, limit breaks and level, come from the card tables, and the card
  // has no row there.
  for (std::size_t k = 1; k < 10; ++k) EXPECT_EQ(e.at("deck", base + k), 0.0F) << k;
  EXPECT_FLOAT_EQ(e.at("deck", base + 10), 0.85F);
  EXPECT_EQ(e.at("deck", base + 11), 1.0F);
  EXPECT_EQ(e.at("deck", base + 12), 1.0F);
  EXPECT_EQ(e.at("deck", base + 13), 1.0F);
  EXPECT_EQ(e.at("deck", base + 15), 1.0F);  // steps 5 of 5
  EXPECT_EQ(e.at("deck", base + 34), 1.0F);  // card 30137
  EXPECT_EQ(e.at("reserved", 6), 0.0F);      // the card map is empty
}

TEST(GmObservation, FacilityFiguresAreTheirProgressWithinALevel) {
  Fixture f;
  // A level spans 30 points: 120 leaves 0 and 95 leaves 5. The -1 wraps to 29, which a plain C++
  // remainder would not give, as it keeps the negative sign.
  f.state.facility_figures = {120, 95, -1, 0, 29};
  const Encoded e = f.encode();
  EXPECT_EQ(e.at("goddess", 7), 0.0F);
  EXPECT_FLOAT_EQ(e.at("goddess", 8), 5.0F / 30);
  EXPECT_FLOAT_EQ(e.at("goddess", 9), 29.0F / 30);
  EXPECT_FLOAT_EQ(e.at("goddess", 11), 29.0F / 30);
}

TEST(GmObservation, TheBracketReadsFragmentsRingAndHeldGoddess) {
  Fixture f;
  // The reference lets the later edits reach the fixture's state; the observation must be encoded
  // again to show them.
  GmTurnView& v = f.state.goddess;
  // An id's colour is (id - 1) / 8 and its place within the colour (id - 1) mod 8, so 1 and 9
  // share grade 0 in colours 0 and 1.
  v.spirits[1] = 1;    // colour 0, grade 0
  v.spirits[2] = 9;    // colour 1, grade 0
  v.spirits[3] = 7;    // (7 - 1) mod 8 is 6: no fragment, yet an id
  v.spirits[13] = 2;   // colour 0
  v.spirits[14] = 10;  // colour 1
  Encoded e = f.encode();
  EXPECT_EQ(e.at("bracket", 10), 1.0F);
  EXPECT_EQ(e.at("bracket", 11), 1.0F);                                       // colour 0
  EXPECT_EQ(e.at("bracket", 14), 1.0F);                                       // grade 0
  EXPECT_EQ(e.at("bracket", 30), 1.0F);                                       // id 7 is present ...
  for (std::size_t k = 31; k < 40; ++k) EXPECT_EQ(e.at("bracket", k), 0.0F);  // ... and nothing
  EXPECT_FLOAT_EQ(e.at("bracket", 150), 3.0F / 8);
  EXPECT_FLOAT_EQ(e.at("bracket", 151), 1.0F / 8);
  EXPECT_EQ(e.at("bracket", 157), 1.0F);  // equal rings of the two last fragments' colours
  EXPECT_EQ(e.at("goddess", 6), 0.0F);    // no goddess held

  v.spirits[kGmWisdomSlot] = 9041;
  e = f.encode();
  // Holding a goddess of colour 1 also ends the tie between the two colours, so cell 157 falls
  // back to 0.
  EXPECT_EQ(e.at("bracket", 155), 1.0F);  // the held goddess is colour 1
  EXPECT_EQ(e.at("bracket", 157), 0.0F);
  EXPECT_EQ(e.at("goddess", 6), 1.0F);
  // The goddess is still held, but the active effect clears the cell.
  v.effect_411_active = true;
  EXPECT_EQ(f.encode().at("goddess", 6), 0.0F);
}

TEST(GmObservation, AnEventIsWrittenOnlyWhenTheStateHoldsOne) {
  Fixture f;
  GmEventFeatures event;
  // Choices take 24 cells each, so the second starts at 24 and the third at 48. The kind follows
  // at 120 as a one-hot counted from 1, which puts kind 7 at 126.
  event.event.kind = 7;
  event.choices[0].bytes = {1, 0, 0, 1, 1, 1, 1, 0};
  event.choices[0].values[0] = 90;  // clipped to 2
  event.choices[1].bytes = {0, 1, 0, 1, 0, 0, 0, 0};
  f.state.event = event;
  Encoded e = f.encode();
  EXPECT_EQ(e.at("event", 0), 1.0F);
  EXPECT_EQ(e.at("event", 2), 2.0F);
  EXPECT_EQ(e.at("event", 17), 1.0F);
  EXPECT_EQ(e.at("event", 24), 1.0F);
  EXPECT_EQ(e.at("event", 25), 0.0F);       // an unavailable choice
  EXPECT_EQ(e.at("event", 48), 0.0F);       // slot 2 is unused
  EXPECT_EQ(e.at("event", 120 + 6), 1.0F);  // kind 7

  // With the event gone, the cells it had filled must read zero again.
  f.state.event.reset();
  e = f.encode();
  for (std::size_t k = 0; k < 128; ++k) ASSERT_EQ(e.at("event", k), 0.0F) << k;
}

TEST(GmObservation, TheObjectiveRaceOfTheStyleSegmentNeedsARaceRow) {
  Fixture f;
  // The unknown program leaves the twelve race cells at zero, while the chosen style is still
  // written: index 1 goes to cell 3.
  f.state.style.program_id = 987654321;  // on no calendar
  f.state.style.style_one_hot = {0, 1, 0, 0};
  const Encoded e = f.encode();
  EXPECT_EQ(e.at("style", 3), 1.0F);
  for (std::size_t k = 12; k < 24; ++k) EXPECT_EQ(e.at("style", k), 0.0F);
}

}  // namespace
}  // namespace velmor::engines
