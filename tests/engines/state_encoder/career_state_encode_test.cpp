// The encoder turns a career state into the fixed-shape record, or names the first member it
// cannot place.
#include <gtest/gtest.h>

#include "engines/state_encoder/encoder_fixture.h"

namespace velmor::engines {
namespace {

// Reports a failed encoding without ending the test and returns a default state, so that the
// caller does not read the value of a result that holds an error.
EngineState encoded(std::string_view state) {
  const auto result = career_state_encode(small_core(), json(state));
  if (!result) ADD_FAILURE() << result.error();
  return result ? result.value() : EngineState{};
}

TEST(CareerStateEncode, ANumberForCharaInfoGivesEveryDefaultAndEveryLength) {
  // A chara_info that is present but no object is read like an empty one; a state that lacks it
  // altogether fails, as the table of failures further down shows.
  const EngineState state = encoded(R"({"chara_info": 5})");
  EXPECT_EQ(state.turn, 0);
  EXPECT_EQ(state.vital, 100);
  EXPECT_EQ(state.motivation, 3);
  EXPECT_EQ(state.scenario_id, 3);
  EXPECT_EQ(state.rarity, 3);
  EXPECT_EQ(state.talent_level, 1);
  EXPECT_EQ(state.fans, 1);
  EXPECT_EQ(state.playing_state, 1);
  EXPECT_EQ(state.stat_caps, Ints(5, 1200));
  EXPECT_EQ(state.distance_aptitudes, Ints(4, 1));
  EXPECT_EQ(state.card_ids, Ints(6, 0));
  // The arrays have their full length even without input. The 32 and 16 here are the same limits
  // that the failures for too many items name.
  EXPECT_EQ(state.bond_targets.size(), 32u);
  EXPECT_EQ(state.route_race_ids.size(), 16u);
  EXPECT_EQ(state.chara_effect_ids.size(), 8u);
  // Skills and songs are placed by their index in the core's tables, so these lengths follow
  // small_core and change with it.
  EXPECT_EQ(state.skill_levels.size(), 3u);
  EXPECT_EQ(state.skill_hints.size(), 3u);
  EXPECT_EQ(state.race_turns.size(), 32u);
  // 5 stands for "at no training": the trainings themselves are numbered 0 to 4.
  EXPECT_EQ(state.card_command, Ints(6, 5));
  // Five trainings with seven gains each make 35 here, and five with six badges each make the 30
  // of the preview.
  EXPECT_EQ(state.command_gains.size(), 35u);
  EXPECT_EQ(state.preview_gains.size(), 30u);
  EXPECT_EQ(state.songs.size(), 3u);
  // Empty places hold -1 because 0 is the index of a real square.
  EXPECT_EQ(state.next_squares, Ints(3, -1));
  EXPECT_EQ(state.reserved_square, -1);
  EXPECT_TRUE(state.buying_open);
  EXPECT_FALSE(state.squares_open);
  EXPECT_EQ(state.encoder.events.sup_event_fired.size(), 2u);
  EXPECT_EQ(state.encoder.events.trainee_event_fired.size(), 3u);
  EXPECT_EQ(state.encoder.events.support_chain_ended.size(), 2u);
  EXPECT_EQ(state.encoder.fixed_minus_ones_8, Ints(8, -1));
  EXPECT_EQ(state.encoder.live.supporters.size(), 24u);
}

TEST(CareerStateEncode, TraineeNumbersAreWholeNumbersOnly) {
  // Fractions are cut, so 55.9 gives 55, while the text "5" is no number here and leaves the
  // motivation at its default of 3.
  const EngineState state = encoded(
      R"({"chara_info": {"vital": 55.9, "motivation": "5", "card_id": -101, "turn": 30,
          "proper_distance_short": 3, "proper_distance_mile": 5, "proper_distance_middle": 5,
          "proper_distance_long": 4}})");
  EXPECT_EQ(state.vital, 55);
  EXPECT_EQ(state.motivation, 3);
  // The id is divided by 100 and rounded down: -101 gives -2, where plain C++ division would give
  // -1.
  EXPECT_EQ(state.chara_id, -2);
  EXPECT_EQ(state.best_distance, 1);
}

// The result is an index from 0 for short to 3 for long, and the lowest index among the best
// aptitudes wins. So 5, 5, 4, 5 gives 0 and 3, 4, 5, 5 gives 2, while 3, 4, 4, 5 gives 3 because
// long is better than the rest.
TEST(CareerStateEncode, BestDistanceFavoursTheShorterOnATie) {
  const auto best = [](std::string_view aptitudes) {
    return encoded(std::string(R"({"chara_info": {)") + std::string(aptitudes) + "}}")
        .best_distance;
  };
  const char* keys = R"("proper_distance_short": %d, "proper_distance_mile": %d, )"
                     R"("proper_distance_middle": %d, "proper_distance_long": %d)";
  // The four members take 109 characters with one-digit values, so there is room to spare;
  // snprintf would cut a longer text silently and leave broken JSON.
  char text[200];
  std::snprintf(text, sizeof text, keys, 5, 5, 4, 5);
  EXPECT_EQ(best(text), 0);
  std::snprintf(text, sizeof text, keys, 3, 4, 5, 5);
  EXPECT_EQ(best(text), 2);
  std::snprintf(text, sizeof text, keys, 3, 4, 4, 5);
  EXPECT_EQ(best(text), 3);
}

TEST(CareerStateEncode, FailsWithTheTextOfTheFirstBadMember) {
  struct Case {
    const char* state;
    const char* failure;
  };
  // The texts are compared whole, so a change of wording in the encoder has to be made here too.
  // Deck positions run from 1 to 6, which is why both 7 and 0 fail. An item that is no object,
  // such as the 7 among the hints, is read as one without members and gives the key (0, 0). Square
  // 999 is the fourth item although three squares are kept: ids are looked up before the list is
  // cut. The last preview has the trainee's own turn, since a preview of another turn is dropped
  // before its targets are read.
  const Case cases[] = {
      {R"([1])", "state: no chara_info"},
      {R"({"home_info": {}})", "state: no chara_info"},
      {R"({"chara_info": {"support_card_array": [3]}})", "support card without a position"},
      {R"({"chara_info": {"support_card_array": [{"position": 7, "support_card_id": 1}]}})",
       "support card position 7"},
      {R"({"chara_info": {"support_card_array": [{"position": 2}]}})",
       "support card without an id"},
      {R"({"chara_info": {"route_race_id_array": [1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17]}})",
       "route_race_id_array: 17 items do not fit in 16 slots"},
      {R"({"chara_info": {"skill_array": [{"skill_id": 0}]}})", "skill 0 is not in skill_data"},
      {R"({"chara_info": {"skill_array": [{"level": 2}]}})", "skill without an id"},
      {R"({"chara_info": {"skill_tips_array": [7]}})", "hint key (0, 0) unknown"},
      {R"({"chara_info": {"skill_tips_array": [{"group_id": 10011, "rarity": 1}]}})",
       "hint without a level"},
      // A bad deck is reported before a bad skill.
      {R"({"chara_info": {"support_card_array": [{"position": 0, "support_card_id": 1}],
           "skill_array": [{"skill_id": 0}]}})",
       "support card position 0"},
      {R"({"chara_info": {}, "live_data_set": {"next_square_info_array":
           [{"square_id": 101}, {"square_id": 102}, {"square_id": 103}, {"square_id": 999}]}})",
       "square 999 unknown"},
      {R"({"chara_info": {}, "live_data_set": {"reserve_square_id": 77}})", "square 77 unknown"},
      {R"({"chara_info": {}, "grand_live": {"training_bonus": {"x": 1}}})",
       "training bonus target 0"},
      {R"({"chara_info": {}, "grand_live": {"lives_done": [{"live_type": 5}]}})", "live type 5"},
      {R"({"chara_info": {}, "live_data_set": {"command_info_array": [{"command_id": 104}]}})",
       "token preview command 104"},
      {R"({"chara_info": {}, "live_data_set": {"command_info_array": [{"command_id": 101,
           "performance_inc_dec_info_array": [{}, {}, {}]}]}})",
       "token preview: more than 2 colours"},
      {R"({"chara_info": {"turn": 3}, "grand_live_token_preview": {"turn": 3, "commands":
           [{"command_id": 101, "params_inc_dec_info_array": [{"target_type": 7}]}]}})",
       "token preview badge target 7"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(encode_failure(small_core(), c.state), c.failure) << c.state;

  // One item more than the 32 slots. Too many evaluations are an error, unlike too many
  // supporters, which are cut to their slots.
  std::string evaluations = R"({"chara_info": {"evaluation_info_array": [)";
  for (int k = 0; k < 33; ++k) evaluations += k == 0 ? "{}" : ", {}";
  EXPECT_EQ(encode_failure(small_core(), evaluations + "]}}"),
            "evaluation_info_array: 33 items do not fit in 32 slots");
}

TEST(CareerStateEncode, DeckSkillsAndHintsGoToTheirPositions) {
  // Numbers arrive in several forms here: as text with spaces, as fractions and as text that is no
  // number. The two cards at position 2 test which of them stays.
  const EngineState state = encoded(R"({"chara_info": {
      "support_card_array": [{"position": 2, "support_card_id": 30028, "exp": "40"},
                             {"position": 2, "support_card_id": 30030, "exp": 12,
                              "limit_break_count": 4}],
      "evaluation_info_array": [{"target_id": " 12 ", "evaluation": 60, "is_appear": 1}],
      "route_race_id_array": ["7", 8.9, "x"],
      "skill_array": [{"skill_id": 200021, "level": 2}, {"skill_id": 200011}],
      "skill_tips_array": [{"group_id": 20002, "rarity": 2, "level": 3}]},
      "friendship_stack_counts": {"30030": "4"}})");
  // Position 2 is index 1, and the later card replaces the earlier one together with its
  // experience, so 12 remains and nothing of the first card.
  EXPECT_EQ(state.card_ids, (Ints{0, 30030, 0, 0, 0, 0}));
  EXPECT_EQ(state.card_exp, (Ints{0, 12, 0, 0, 0, 0}));
  EXPECT_EQ(state.card_limit_breaks[1], 4);
  EXPECT_EQ(state.bond_targets[0], 12);
  EXPECT_EQ(state.bonds[0], 60);
  EXPECT_EQ(state.encoder.eval_is_appear[0], 1);
  // Each item keeps its place: "7" is read as 7, 8.9 is cut to 8, and "x" becomes 0 instead of
  // moving the others up or failing.
  EXPECT_EQ(state.route_race_ids, (Ints{7, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // Skill 200021 has index 2 and 200011 has index 0. An entry without a level counts as level 1,
  // since the skill is learned.
  EXPECT_EQ(state.skill_levels, (Ints{1, 0, 2}));
  EXPECT_EQ(state.skill_hints, (Ints{0, 0, 3}));
  // The stacks are keyed by card id in the state and are moved to the slot where that card sits in
  // the deck.
  EXPECT_EQ(state.friendship_stacks, (Ints{0, 4, 0, 0, 0, 0}));
}

TEST(CareerStateEncode, PhaseFacilitiesAndUnlockedRivals) {
  const EngineState state = encoded(R"({"chara_info": {
      "training_level_info_array": [{"command_id": 101, "level": 3}, {"command_id": 106, "level": 5}]},
      "facility_levels": {}, "rl_phase": {"buying_open": 0},
      "unlocked_versus_npcs": [[105, 3], [], ["102"], [103]],
      "pal_partners": [[1007, 2]]})");
  // Command 101 is index 0 and 106 is index 4; the trainings not named stay at level 1. The empty
  // facility_levels does not hide the levels of the trainee.
  EXPECT_EQ(state.training_levels, (Ints{3, 1, 1, 1, 5}));
  EXPECT_FALSE(state.buying_open);
  // The phase members stand alone: buying_open is closed by its 0, while reserve_open is not given
  // and keeps its default of true.
  EXPECT_TRUE(state.reserve_open);
  EXPECT_EQ(state.encoder.npc_unlocked, (Flags{1, 0, 1}));
  // The first number of a row is the partner's id.
  EXPECT_EQ(state.pal_partner, 1007);

  const EngineState own = encoded(R"({"chara_info": {}, "facility_levels": {"101": 4}})");
  // A facility_levels with content is used for the levels, and what it does not name is 1.
  EXPECT_EQ(own.training_levels, (Ints{4, 1, 1, 1, 1}));
}

TEST(CareerStateEncode, TrainingCommandsGiveSlotsGainsAndBadges) {
  // Command 102 has index 2 among the trainings, so its values are expected at index 2 and from 7
  // * 2 on in the flat gains. The second command is of type 3 and shares its id with a training;
  // it must leave no trace in the slots.
  const EngineState state = encoded(R"({"chara_info": {"turn": 30},
      "home_info": {"command_info_array": [
        {"command_type": 1, "command_id": 102, "failure_rate": 12,
         "training_partner_array": [3, 105, 1001, 1002],
         "tips_event_partner_array": [3, 105],
         "params_inc_dec_info_array": [{"target_type": 3, "value": 14}, {"target_type": 30, "value": "4"},
                                       {"target_type": 10, "value": -20}, {"target_type": 99, "value": 1}]},
        {"command_type": 3, "command_id": 101, "training_partner_array": [1]}]},
      "grand_live_token_preview": {"turn": 30, "commands": [
        {"command_id": 101, "params_inc_dec_info_array": [{"target_type": 30, "value": 5},
                                                          {"target_type": 6, "value": 6},
                                                          {"target_type": 1, "value": 9}]}]}})");
  // Partner 3 is the card at position 3, index 2. Card 1 stays at 5 because the command that lists
  // it is no training.
  EXPECT_EQ(state.card_command, (Ints{5, 5, 2, 5, 5, 5}));
  EXPECT_EQ(state.partner_commands, (Ints{2, 5, 5}));
  // Of the four partners, 3 is a deck card and 105 has its own place in partner_commands, so 1001
  // and 1002 are left to be counted.
  EXPECT_EQ(state.other_partners, (Ints{0, 0, 2, 0, 0}));
  EXPECT_EQ(state.command_hint_partners, (Ints{0, 0, 2, 0, 0}));
  EXPECT_EQ(state.failure_rates[2], 12);
  // Each training has a row of seven gains: target 3 goes to place 2, target 30 to place 5 and
  // target 10 to place 6. Target 99 has no place and is passed over without an error, and the text
  // "4" is read as a number.
  EXPECT_EQ(state.command_gains[7 * 2 + 2], 14);
  EXPECT_EQ(state.command_gains[7 * 2 + 5], 4);
  EXPECT_EQ(state.command_gains[7 * 2 + 6], -20);
  // A preview of a command of type 3 still counts; target 6 shares badge 5 with skill points.
  EXPECT_EQ(state.preview_gains[5], 6);
  // Targets 30 and 6 both wrote badge 5 above, which ended at 6 and not at the sum of 11; target 1
  // goes to badge 0.
  EXPECT_EQ(state.preview_gains[0], 9);

  // The turn of the preview must be the same whole number as the trainee's. 30.0 is a
  // floating-point value, so the preview counts as stale and is dropped, leaving 30 zeros.
  const EngineState stale = encoded(R"({"chara_info": {"turn": 30},
      "grand_live_token_preview": {"turn": 30.0, "commands": [
        {"command_id": 101, "params_inc_dec_info_array": [{"target_type": 1, "value": 9}]}]}})");
  EXPECT_EQ(stale.preview_gains, Ints(30, 0));
}

TEST(CareerStateEncode, TheLiveCountsOnlyAfterItsUnlockTurn) {
  // The text also closes the state itself: its last brace belongs to the one that each caller
  // below opens before chara_info.
  constexpr std::string_view kLive = R"("grand_live": {"unlocked": true, "unlocked_turn": 30,
      "active_songs": [1001, 1002], "training_bonus": {"1": 5, "6": "2"}}})";
  const EngineState at =
      encoded(std::string(R"({"chara_info": {"turn": 30}, )") + std::string(kLive));
  // The unlock turn itself does not count yet. At turn 30 the bonuses that take effect are 0,
  // while the effect total and the summed bonus are filled in already.
  EXPECT_EQ(at.song_friendship_bonus, 0);
  EXPECT_EQ(at.song_effect_b, 27);
  EXPECT_EQ(at.training_bonus, Ints(6, 0));
  EXPECT_EQ(at.encoder.live.summed_training_bonus, (Ints{5, 0, 0, 0, 0, 2}));

  const EngineState after =
      encoded(std::string(R"({"chara_info": {"turn": 31}, )") + std::string(kLive));
  // Both active songs count from turn 31 on. Song 1002 alone gives 10 in the next test.
  EXPECT_EQ(after.song_friendship_bonus, 15);
  // Targets 1 to 6 go to places 0 to 5, and the text "2" is read as a number.
  EXPECT_EQ(after.training_bonus, (Ints{5, 0, 0, 0, 0, 2}));
  EXPECT_EQ(after.encoder.live.unlocked_turn, 30);
}

TEST(CareerStateEncode, GameLiveMembersWhenTheStateHasNoGrandLive) {
  // Without a grand_live member the encoder fills the same fields from live_data_set, whose lists
  // have other names and shapes. Turn 40 lies well after the unlock turn assumed here, so the
  // bonuses apply.
  const EngineState state = encoded(R"({"chara_info": {"turn": 40}, "live_data_set": {
      "live_performance_info": {"dance": 12, "passion": "3", "max_dance": 250},
      "master_live_id_array": [1001], "next_live_id_array": [1029], "effected_live_id_array": [1002],
      "training_bonus_array": [{"target_type": 2, "effect_value": 7}],
      "live_result_array": [{"live_type": 10, "result_state": 1}, {"live_type": 10, "result_state": 2}],
      "next_square_info_array": [{"square_id": 103, "square_num": 3}, {"square_id": 101, "square_num": 1},
                                 {"square_id": 102, "square_num": 2}, {"square_id": 104, "square_num": 4},
                                 {"square_id": 105, "square_num": 5}],
      "reserve_square_id": 40001,
      "command_info_array": [{"command_id": 602, "performance_inc_dec_info_array":
                               [{"performance_type": 2, "value": 16}]}]}})");
  EXPECT_EQ(state.performance, (Ints{12, 3, 0, 0, 0}));
  EXPECT_EQ(state.performance_cap, 250);
  // Songs 1001, 1002 and 1029 have the indices 0, 1 and 2. Learned, pending and active songs are
  // kept in separate flags, so one song may be set in one and clear in another.
  EXPECT_EQ(state.songs, (Flags{1, 0, 0}));
  EXPECT_EQ(state.pending_songs, (Flags{0, 0, 1}));
  EXPECT_EQ(state.active_songs, (Flags{0, 1, 0}));
  // The state says nothing of an unlock; having live data is enough, and the turn is then set to
  // 4.
  EXPECT_TRUE(state.encoder.live.unlocked);
  EXPECT_EQ(state.encoder.live.unlocked_turn, 4);
  EXPECT_EQ(state.song_friendship_bonus, 10);
  EXPECT_EQ(state.training_bonus, (Ints{0, 7, 0, 0, 0, 0}));
  // Both results count although their result_state differs, and both fall under the place of live
  // type 10.
  EXPECT_EQ(state.lives_done, 2);
  EXPECT_EQ(state.encoder.live.lives_by_type[4], 2);
  // The squares are put in order before the cut: 103 is listed first but comes third, and 104 and
  // 105 find no place.
  EXPECT_EQ(state.next_squares, (Ints{1, 2, 3}));
  // Index 0 is a real square here, not an empty place; that would be -1.
  EXPECT_EQ(state.reserved_square, 0);
  EXPECT_EQ(state.encoder.live.perf_types[2], 2);
  EXPECT_EQ(state.encoder.live.perf_values[1], 16);
}

TEST(CareerStateEncode, SupportersOutsideTheDeckAreCountedAndCutToTheirSlots) {
  std::string supporters;
  // The first two supporters are both 1050, and the other 28 run from 2002 to 2029.
  for (int k = 0; k < 30; ++k)
    supporters += (k ? ", " : "") + std::to_string(k < 2 ? 1050 : 2000 + k);
  const EngineState state = encoded(
      R"({"chara_info": {"card_id": 100101, "support_card_array": [{"position": 1, "support_card_id": 10}]},
          "grand_live": {"supporters": [)" +
      supporters + "]}}");
  // The two entries of 1050 belong to the card in the deck and are left out. The count of 28 is
  // larger than the 24 slots, so it has to be taken before the list is cut.
  EXPECT_EQ(state.encoder.supporters_outside_deck, 28);
  EXPECT_EQ(state.encoder.live.supporters.size(), 24u);
  EXPECT_EQ(state.encoder.live.supporters[0], 1050);
}

TEST(CareerStateEncode, EventFlagsAndPartnerProgress) {
  // The cards sit at positions 1 and 3, so their progress is expected at indices 0 and 2. Many
  // members here have an odd form on purpose: text for numbers, lists for flags, and ids with a
  // sign or a space.
  const EngineState state = encoded(R"({"chara_info": {"card_id": 100101,
        "support_card_array": [{"position": 1, "support_card_id": 30028},
                               {"position": 3, "support_card_id": 30030}],
        "chara_effect_id_array": [101]},
      "fired_career_events": [800100102, "501001003", 0],
      "ended_support_chains": ["support:30030", "support:+30028", "support: 30028", "chara:100101"],
      "director_fan_fired": [400001026],
      "unique_skill_events_fired": [501001108],
      "pal_card_state": {"30028": {"met": "0", "unlocked": 0, "step": "3", "steps": {"2": true},
                                   "outed": ["1"], "finale_pending": 1},
                         "30030": {"steps": [1, 2], "new_year_fired": 1}},
      "pure_passion_until": {"100": 42},
      "crane_game_played": [0]})");
  const EventFlags& flags = state.encoder.events;
  // The events may be given as numbers or as text, and the 0 in the list matches no event and is
  // passed over.
  EXPECT_EQ(flags.sup_event_fired, (Flags{0, 1}));
  EXPECT_EQ(flags.trainee_event_fired, (Flags{0, 0, 1}));
  // card_index -1 points at the last card of the event tables.
  EXPECT_EQ(flags.support_chain_ended, (Flags{0, 1}));
  // The prefix before the colon decides which chain is meant. The id after it has to match
  // exactly: "+30028" and " 30028" leave the flag of the first card clear.
  EXPECT_TRUE(flags.trainee_chain_ended);
  EXPECT_EQ(flags.director_fan_fired, (Flags{0, 0, 1, 0}));
  EXPECT_EQ(flags.unique_skill_event_fired, (Flags{0, 1, 0}));
  // The text "0" counts as met because it is text that is not empty, whereas the number 0 for
  // unlocked counts as false. Card 30030 has no such member and stays 0.
  EXPECT_EQ(state.pal_met, (Flags{1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(state.pal_unlocked, Flags(6, 0));
  // A list with an item in it counts as true, even if the item is 0.
  EXPECT_TRUE(flags.crane_game_played);

  const PalProgress& pal = state.encoder.pal_progress;
  // The step is a number, so the text "3" is read as 3 and not merely as true.
  EXPECT_EQ(pal.step[0], 3);
  // Parts are numbered from 1 in the state and from 0 here: the key "2" sets place 1, and the
  // outing "1" sets place 0. With six places to a card, the card at index 2 begins at 12.
  EXPECT_EQ(pal.part_steps[1], 1);
  EXPECT_EQ(pal.part_outed[0], 1);
  EXPECT_EQ(pal.finale_pending[0], 1);
  EXPECT_EQ(pal.part_steps[12], 0);  // steps as a list count for nothing
  EXPECT_EQ(pal.new_year_fired[2], 1);
  EXPECT_EQ(pal.pure_passion_until, (Ints{42, 0}));
  EXPECT_EQ(pal.pure_passion_active, (Flags{0, 1}));
  // The steps are held in two places of the record, which must agree.
  EXPECT_EQ(state.pal_step, pal.step);
}

}  // namespace
}  // namespace velmor::engines
