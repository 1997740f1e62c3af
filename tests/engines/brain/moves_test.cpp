/*
 * Checks which moves a turn offers, how career objectives reduce to a calendar of race turns, and
 * how a state becomes a row of floats. Each test starts from plain_tables or route_tables, changes
 * a few columns or state fields, runs a builder and compares slots, move ids or stretches of the
 * row. The tables are plain columns indexed by race, program or square, so they are filled before
 * the build that reads them. Changes to the state and tables pile up within a test, so the order
 * of its steps matters.
 */
#include "brain_fixture.h"
#include "engines/brain/objective_calendar.h"
#include "engines/brain/turn_moves.h"
#include "engines/brain/turn_observation.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

std::vector<i64> set_slots(const Flags& mask) {
  std::vector<i64> slots;
  for (size_t s = 0; s < mask.size(); ++s) {
    if (mask[s]) slots.push_back(static_cast<i64>(s));
  }
  return slots;
}

// Leaves out the flag at index kMoveSlots, which legal also holds behind the slots; the purchase
// test reads that one by itself.
std::vector<size_t> legal_slots(const TurnMoveSet& moves) {
  std::vector<size_t> slots;
  for (size_t s = 0; s < kMoveSlots; ++s) {
    if (moves.legal[s]) slots.push_back(s);
  }
  return slots;
}

// Route races 203 and 205 are determined alternatives of one objective; 30 is a race objective
// on turn 30 without a program.
PolicyTables route_tables() {
  PolicyTables t = plain_tables();
  // Race ids index these columns directly, so all of them are sized to 300 together; id 400 in the
  // first test falls outside.
  t.act.r_ok.assign(300, 1);
  t.act.r_turn.assign(300, 0);
  t.act.r_sort.assign(300, 0);
  t.act.r_ctype.assign(300, 0);
  t.act.r_cid.assign(300, 0);
  t.act.r_target.assign(300, 0);
  t.act.r_det.assign(300, 0);
  t.act.r_gen.assign(300, 0);
  t.act.r_kind.assign(300, 0);
  // The two rows are equal in every column, so turn, type and target cannot decide which is kept;
  // a test later changes r_gen to tip the choice.
  for (const i64 id : {203, 205}) {
    t.act.r_det[static_cast<size_t>(id)] = 1;
    t.act.r_sort[static_cast<size_t>(id)] = 7;
    t.act.r_turn[static_cast<size_t>(id)] = 50;
    t.act.r_ctype[static_cast<size_t>(id)] = 1;
    t.act.r_target[static_cast<size_t>(id)] = 1;
    t.act.r_cid[static_cast<size_t>(id)] = 12;
    t.act.r_kind[static_cast<size_t>(id)] = 1;
  }
  t.act.r_turn[30] = 30;
  t.act.r_ctype[30] = 1;
  t.act.r_target[30] = 1;
  return t;
}

TEST(ObjectiveCalendar, KeepsOneOfEachObjectivesAlternatives) {
  PolicyTables t = route_tables();
  // Turns 74, 76 and 78 are race-only even without an objective, and 80 stands for no first
  // objective turn.
  const ObjectiveCalendar empty = objective_calendar_build({}, t);
  EXPECT_EQ(set_slots(empty.race_only_turn), (std::vector<i64>{74, 76, 78}));
  EXPECT_TRUE(set_slots(empty.objective_race_turn).empty());
  EXPECT_EQ(empty.first_objective_turn, 80);

  // The results keep the length and positions of the input. 203 wins although 205 comes first, its
  // repeat is not marked again, and 0, -1 and 400 stay in place as zeros.
  const ObjectiveCalendar both = objective_calendar_build({205, 203, 203, 0, -1, 400}, t);
  EXPECT_EQ(both.target_one, (Flags{0, 1, 0, 0, 0, 0}));
  EXPECT_EQ(both.r_cid, (Ints{12, 12, 12, 0, 0, 0}));
  EXPECT_EQ(set_slots(both.objective_race_turn), (std::vector<i64>{50}));
  EXPECT_EQ(both.first_objective_turn, 50);

  // The larger r_gen loses: 203 now has 2 against 0, so 205 is kept despite its higher id.
  t.act.r_gen[203] = 2;
  EXPECT_EQ(objective_calendar_build({205, 203}, t).target_one, (Flags{1, 0}));

  // Race 30 has an r_cid of 0, so its turn joins the race-only turns and not the objective races.
  const ObjectiveCalendar no_program = objective_calendar_build({30}, t);
  EXPECT_EQ(set_slots(no_program.race_only_turn), (std::vector<i64>{30, 74, 76, 78}));
  EXPECT_TRUE(set_slots(no_program.objective_race_turn).empty());
}

TEST(TurnMoves, SummerCampChangesTheCommandsAndClosesTheInfirmary) {
  const PolicyTables t = plain_tables();
  EngineState s = plain_state();
  s.chara_effect_ids = {7, 12};
  s.pal_partner = 1070;
  struct Row {
    i64 turn;
    std::array<i64, 7> ids;
    bool infirmary;
  };
  // Turn 38 lies in camp, 36 and 41 outside it on either side. The last column also serves the pal
  // outing, because both slots close in camp and open outside it.
  for (const Row& row : {Row{38, {601, 602, 603, 604, 605, 304, 304}, false},
                         Row{36, {101, 105, 102, 103, 106, 701, 301}, true},
                         Row{41, {101, 105, 102, 103, 106, 701, 301}, true}}) {
    s.turn = row.turn;
    const TurnMoveSet moves = turn_moves_build(s, t);
    for (size_t k = 0; k < 7; ++k) EXPECT_EQ(moves.move_ids[k], row.ids[k]) << row.turn;
    EXPECT_EQ(moves.legal[kSlotInfirmary] == 1, row.infirmary) << row.turn;
    EXPECT_EQ(moves.legal[kSlotPalOuting] == 1, row.infirmary) << row.turn;
  }
  // Motivation 5 closes the outing on an ordinary turn, but the camp turn keeps that slot open.
  s.turn = 36;
  s.motivation = 5;
  EXPECT_FALSE(turn_moves_build(s, t).legal[kSlotOuting]);
  s.turn = 38;
  EXPECT_TRUE(turn_moves_build(s, t).legal[kSlotOuting]);
  s.turn = 36;
  // Effect 7 is in both lists, so it was 12 that opened the infirmary; 13 in its place does not.
  s.chara_effect_ids = {7, 13};
  EXPECT_FALSE(turn_moves_build(s, t).legal[kSlotInfirmary]);
  // State 2 empties the whole mask, not just the infirmary.
  s.state = 2;
  EXPECT_TRUE(legal_slots(turn_moves_build(s, t)).empty());
}

TEST(TurnMoves, AnAffordableSquareLocksTheTurnIntoPurchasesOnlyWhenSquaresAreOpen) {
  PolicyTables t = plain_tables();
  t.act.sq_id = {9001, 9002, 9003};
  // Five costs per square, in the order of s.performance: the first square costs exactly the 10
  // held, the second one more, the third nothing.
  t.act.sq_cost = {10, 0, 0, 0, 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  t.act.sq_song = {0, 0, 1};
  EngineState s = plain_state();
  s.performance = {10, 0, 0, 0, 0};
  s.next_squares = {0, 1, 2};
  s.reserved_square = 2;

  EXPECT_EQ(legal_slots(turn_moves_build(s, t)), (std::vector<size_t>{0, 1, 2, 3, 4, 5, 6}))
      << "squares stay closed in the turn decision";

  s.squares_open = true;
  const TurnMoveSet open = turn_moves_build(s, t);
  // Slots 0 to 6 are gone. Slot 10 + k buys next_squares[k], so 10 and 12 are open and 11 is not.
  EXPECT_EQ(legal_slots(open), (std::vector<size_t>{10, 12, 14}));
  EXPECT_EQ(open.move_ids[10], 9001);
  EXPECT_EQ(open.move_ids[11], 0) << "cost 11 is beyond the 10 tokens";
  EXPECT_EQ(open.move_ids[12], 9003) << "the reserved square is still bought through its slot";
  EXPECT_EQ(open.legal[kMoveSlots], 1);

  // Slot 18 opens once no square is reserved, while the purchase slots stay as they were.
  s.reserved_square = -1;
  EXPECT_EQ(legal_slots(turn_moves_build(s, t)), (std::vector<size_t>{10, 12, 14, 18}));
  // With buying closed, open squares no longer lock the turn and the ordinary seven slots return.
  s.buying_open = false;
  EXPECT_EQ(legal_slots(turn_moves_build(s, t)), (std::vector<size_t>{0, 1, 2, 3, 4, 5, 6}));
}

TEST(TurnMoves, RacesAreOfferedFromTheFirstObjectiveOn) {
  PolicyTables t = route_tables();
  t.act.p_ground = {0, 1, 2, 1};
  t.act.p_dist = {0, 1, 2, 2};
  t.act.p_fan1 = {0, 500, 900, 500};
  t.act.p_need.assign(4, 0);
  t.act.p_maiden = {0, 0, 0, 1};
  // Each turn has 32 calendar entries from 32 * turn on, holding program numbers; 0 is an empty
  // entry.
  t.act.cal.assign(80 * 32, 0);
  for (const i64 turn : {30, 74}) {
    t.act.cal[static_cast<size_t>(32 * turn)] = 2;  // dirt: unfit
    t.act.cal[static_cast<size_t>(32 * turn + 1)] = 1;
    t.act.cal[static_cast<size_t>(32 * turn + 2)] = 1;
  }
  EngineState s = plain_state();
  s.route_race_ids = {30};
  s.race_programs = {3};
  s.race_ranks = {1};  // a maiden race won
  TurnMoveSet moves = turn_moves_build(s, t);
  EXPECT_TRUE(moves.legal[kSlotRaceOnly]) << "turn 30 holds an objective without a program";
  EXPECT_FALSE(moves.legal[kSlotRace]);

  // Turn 30 lists program 1, which turn 60 later offers, so the refusal comes from the objective
  // on turn 50 and not from an empty calendar.
  s.route_race_ids = {203};
  moves = turn_moves_build(s, t);
  EXPECT_FALSE(moves.legal[kSlotRace]) << "before the first objective turn";
  // Turn 74 is race-only on every route. It takes program 2 from its first entry, dirt or not.
  s.turn = 74;
  moves = turn_moves_build(s, t);
  EXPECT_EQ(legal_slots(moves), (std::vector<size_t>{kSlotRaceOnly}));
  EXPECT_EQ(moves.move_ids[kSlotRaceOnly], 2) << "the first calendar entry whose fans are met";
  // Turn 60 lies past the objective on turn 50, so the ordinary race slot opens once its calendar
  // row is filled.
  s.turn = 60;
  t.act.cal[static_cast<size_t>(32 * 60 + 3)] = 1;
  t.act.cal[static_cast<size_t>(32 * 60 + 4)] = 3;
  moves = turn_moves_build(s, t);
  EXPECT_TRUE(moves.legal[kSlotRace]);
  EXPECT_EQ(moves.move_ids[kSlotRace], 1) << "equal fan gains send the earlier one";
}

TEST(TurnObservation, HasTheFullWidthAndItsWorkedBlocks) {
  PolicyTables t = plain_tables();
  t.act.r_ok = {0, 1};
  t.act.r_turn = {0, 40};
  t.act.r_ctype = {0, 3};
  t.act.r_cv1 = {0, 5000};
  t.act.r_target = {0, 1};
  EngineState s = plain_state();
  const ReqObsArrays req;
  std::vector<float> obs = turn_observation(s, index_lists_widen(s), 0, t, req);
  ASSERT_EQ(obs.size(), kObservationWidth);
  EXPECT_EQ(std::vector<float>(obs.begin() + 98, obs.begin() + 110), std::vector<float>(12, 0.0F))
      << "no fan target";
  // turn 36 with only the finals racing: 0, 0, 38/78, 0.3 and the milestone 36
  s.turn = 36;
  // 38 is the distance from turn 36 to the first finals turn, 74.
  obs = turn_observation(s, index_lists_widen(s), 0, t, req);
  EXPECT_EQ(std::vector<float>(obs.begin() + 110, obs.begin() + 115),
            (std::vector<float>{0, 0, static_cast<float>(38.0 / 78), 0.3F, 0}));

  s.turn = 30;
  s.route_race_ids = {1};
  // Objective 1 is due on turn 40, so 10 turns are left; the state holds 2000 fans, 3000 short of
  // 5000. The vectors compare exactly, so each quotient is taken in double and narrowed once.
  obs = turn_observation(s, index_lists_widen(s), 0, t, req);
  EXPECT_EQ(
      std::vector<float>(obs.begin() + 98, obs.begin() + 102),
      (std::vector<float>{1, static_cast<float>(10.0 / 78), static_cast<float>(5000.0 / 30000),
                          static_cast<float>(3000.0 / 5000)}));

  s.turn = 52;
  s.fans = 10000;
  // Pairs of fans still missing and turns left. With 10000 fans, 70000 lacks 60000 and 120000
  // lacks 110000; the first pair is zero.
  obs = turn_observation(s, index_lists_widen(s), 0, t, req);
  EXPECT_EQ(
      std::vector<float>(obs.begin() + 412, obs.begin() + 418),
      (std::vector<float>{0, 0, static_cast<float>(60000.0 / 70000), static_cast<float>(3.0 / 78),
                          static_cast<float>(110000.0 / 120000), static_cast<float>(20.0 / 78)}));

  // The row is not padded: one stat fewer makes it one float narrower.
  s.stats.pop_back();
  EXPECT_EQ(turn_observation(s, index_lists_widen(s), 0, t, req).size(), kObservationWidth - 1);
}

}  // namespace
}  // namespace velmor::engines
