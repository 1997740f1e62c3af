/*
 * Checks the translation between game screens and the model's flat list of actions. gm_screen_of
 * turns a state into a mask for its phase, gm24_excluded_actions maps game command ids to action
 * numbers, and gm_sim_command_mask works out the open commands of a simulated turn from the
 * world's modelled rules and the state. In this numbering 8 to 12 are race slots, 17 and 18 the
 * wisdom choice, skill options start at 19 and event choices at 23. gm_running_style is separate
 * and settles which style number applies.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engines/gm_state/gm_state.h"
#include "engines/grand_masters_model/gm24_player.h"
#include "engines/grand_masters_model/gm_decide_step.h"
#include "engines/grand_masters_model/gm_sim_command_mask.h"
#include "engines/grand_masters_model/gm_state_build.h"

namespace velmor::engines {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

std::vector<u64> legal(const GmActionMask& mask) {
  std::vector<u64> on;
  for (u64 a = 0; a < mask.size(); ++a) {
    if (mask[a]) on.push_back(a);
  }
  return on;
}

TEST(GmScreen, EachPhaseOffersItsOwnActions) {
  GmState state;
  state.phase = GmPhase::Event;
  state.event.emplace();
  state.event->event.event_id = 830137003;
  // The choices offered are limited both by choice_count and by the available list: a count of 7
  // with five entries gives five actions, a count of 2 gives two.
  state.event->event.choice_count = 7;
  state.event->event.available = {1, 1, 1, 1, 1};
  EXPECT_THAT(legal(gm_screen_of(state).mask), ElementsAre(23, 24, 25, 26, 27));
  state.event->event.choice_count = 2;
  EXPECT_THAT(legal(gm_screen_of(state).mask), ElementsAre(23, 24));
  state.event->event.event_id = -1;  // no event waits
  EXPECT_THAT(legal(gm_screen_of(state).mask), ElementsAre());

  state.phase = GmPhase::Wisdom;
  state.wisdom_open = 1;
  EXPECT_THAT(legal(gm_screen_of(state).mask), ElementsAre(17, 18));
  // wisdom_open is still set here, yet 17 and 18 stay off: the phase decides which flags are read.
  state.phase = GmPhase::Skill;
  state.skills.option_open = {1, 0, 1, 0};
  EXPECT_THAT(legal(gm_screen_of(state).mask), ElementsAre(19, 21));
  state.phase = GmPhase::Command;
  state.command_open[0] = state.command_open[9] = state.command_open[13] = 1;
  state.race_slots.slots[1].state = 0;
  state.race_slots.slots[1].option.program_id = 1234;
  const GmScreen screen = gm_screen_of(state);
  EXPECT_THAT(legal(screen.mask), ElementsAre(0, 9, 13));
  EXPECT_EQ(screen.race_slots[1], 1234);
  EXPECT_FALSE(screen.race_slots[0]);
}

TEST(Gm24ExcludedActions, MapTheGameCommandsOntoTheLayout) {
  const std::array<i64, kGmStateCommands> normal = {101, 105, 102, 103, 106, 701, 301, 801, 401};
  const std::array<i64, kGmStateCommands> camp = {601, 602, 603, 604, 605, 304, 301, 801, 401};
  // 105 sits at position 1 and 701 at position 5 of the normal list, and 390 stands for actions 13
  // to 16. The camp list has neither 105 nor 701, so they drop out.
  const std::vector<i64> ids = {105, 701, 390};
  EXPECT_THAT(gm24_excluded_actions(ids, normal), ElementsAre(1, 5, 13, 14, 15, 16));
  EXPECT_THAT(gm24_excluded_actions(ids, camp), ElementsAre(13, 14, 15, 16));
  // 401 closes all five race slots, and the result keeps the order of the ids, so 7 comes last.
  const std::vector<i64> race = {401, 801};
  EXPECT_THAT(gm24_excluded_actions(race, normal), ElementsAre(8, 9, 10, 11, 12, 7));
}

TEST(GmRunningStyle, TakesTheRecordsThenTheRepliesThenTheBestAptitude) {
  SimSnapshot s;
  s.proper_running_style_nige = s.proper_running_style_senko = s.proper_running_style_sashi =
      s.proper_running_style_oikomi = 6;
  EXPECT_EQ(gm_running_style(0, s), 1);  // all equal: the front
  s.proper_running_style_oikomi = 7;
  EXPECT_EQ(gm_running_style(0, s), 4);
  s.proper_running_style_senko = 8;
  EXPECT_EQ(gm_running_style(0, s), 2);
  s.race_running_style = 3;
  EXPECT_EQ(gm_running_style(0, s), 3);
  // A first argument of 4 wins over the snapshot, while 0 and 5 name no style and fall back to
  // race_running_style, here 3.
  EXPECT_EQ(gm_running_style(4, s), 4);
  EXPECT_EQ(gm_running_style(5, s), 3);
}

struct MaskCase {
  i64 turn;
  bool objective;
  u32 modelled;
  std::vector<u64> expected;
};

TEST(GmSimCommandMask, FollowsTheCampTheObjectiveTurnsAndTheRaceSlots) {
  const std::vector<MaskCase> cases = {
      {38, false, 0, {0, 1, 2, 3, 4, 5, 8}},                           // camp: no outing
      {41, false, 0, {0, 1, 2, 3, 4, 5, 6, 8}},                        //
      {41, true, 0, {8}},                                              // the objective race alone
      {41, false, rule_bit::races, {0, 1, 2, 3, 4, 5, 6, 8, 10, 12}},  // slots 1 and 3 closed
  };
  for (const MaskCase& c : cases) {
    SimWorld world;
    world.modelled = c.modelled;
    SimState state;
    state.snapshot.turn = c.turn;
    state.no_placement_turns = c.objective ? std::vector<i64>{c.turn, 78} : std::vector<i64>{78};
    // Slots are open in all cases, yet without rule_bit::races the mask shows action 8 alone; with
    // it, 8 + slot is on for slots 0, 2 and 4.
    for (RaceSlot& slot : state.race_slots) slot.target_flag = 0;
    state.race_slots[1].target_flag = state.race_slots[3].target_flag = RaceSlot::kEmptyRaceSlot;
    EXPECT_THAT(legal(gm_sim_command_mask(world, state)), ElementsAreArray(c.expected))
        << "turn " << c.turn;
  }
  SimWorld world;
  SimState sick;
  sick.snapshot.turn = 1;
  sick.snapshot.chara_effect_ids = {3};
  sick.no_placement_turns = {78};
  EXPECT_FALSE(gm_sim_command_mask(world, sick)[7]);  // no infirmary on turn 1
  sick.snapshot.turn = 20;
  EXPECT_TRUE(gm_sim_command_mask(world, sick)[7]);
}

}  // namespace
}  // namespace velmor::engines
