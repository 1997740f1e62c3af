/*
 * Turns JSON replies into a SimSnapshot and checks what each field makes of missing, odd or
 * repeated data. The reply is refused only in the first test, for a missing chara_info or a card
 * position off the deck; elsewhere a default or a conversion stands in. The long reply shows how
 * command ids map to training slots and how later entries overwrite earlier ones. The rules differ
 * from field to field, so a shared number reader cannot be swapped in without changing results.
 */
#include "engines/sim_data/snapshot_reader.h"

#include "core/json/json.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

// A refused reply is recorded as a failure and gives a default snapshot, so the caller's checks
// still run instead of reading a value that is not there. The error is asked for only when there
// is one.
SimSnapshot read(const std::string& json) {
  auto snapshot = sim_snapshot_from_reply(json_loads_value(json));
  EXPECT_TRUE(snapshot.ok()) << (snapshot.ok() ? "" : snapshot.error());
  return snapshot.ok() ? *snapshot : SimSnapshot{};
}

// Positions count from 1, so both 0 and 7 are outside the deck. The bare number in the last case
// has no position to read and is refused as position 0.
TEST(SnapshotReader, RefusesARepliesWithoutTheTraineeOrWithACardOffTheDeck) {
  const std::pair<std::string, std::string> cases[] = {
      {"[]", "reply: no chara_info"},
      {R"({"home_info": {}})", "reply: no chara_info"},
      {R"({"chara_info": {"support_card_array": [{"position": 7}]}})", "support card position 7"},
      {R"({"chara_info": {"support_card_array": [{"position": 0}]}})", "support card position 0"},
      {R"({"chara_info": {"support_card_array": [30001]}})", "support card position 0"},
  };
  for (const auto& [json, error] : cases) {
    auto snapshot = sim_snapshot_from_reply(json_loads_value(json));
    ASSERT_FALSE(snapshot.ok()) << json;
    EXPECT_EQ(snapshot.error(), error);
  }
}

// The key is present though its value is null, and that is enough: the snapshot is built wholly
// from defaults, unlike a reply without the key.
TEST(SnapshotReader, GivesDefaultsForWhatTheReplyLacks) {
  const SimSnapshot s = read(R"({"chara_info": null})");
  EXPECT_EQ(s.motivation, 3);
  EXPECT_EQ(s.max_vital, 100);
  EXPECT_EQ(s.max_stats[4], 1200);
  EXPECT_EQ(s.proper_ground_dirt, 7);
  EXPECT_EQ(s.training_levels[2], 1);
  // The trainings are 0 to 4, so 5 means that the card stands at none of them.
  EXPECT_EQ(s.card_training_slot[5], 5);
}

// Text is accepted for talent_level and skill_id but not for max_vital, which keeps its default of
// 100, and "3.0" is no whole number, so rarity reads 0.
TEST(SnapshotReader, ReadsNumbersByTheRuleOfEachField) {
  const SimSnapshot s = read(R"({"chara_info": {
      "max_vital": "120", "talent_level": "3", "rarity": "3.0", "speed": 612.9, "stamina": -0.5,
      "power": 1e30, "guts": 18446744073709551615, "proper_running_style_nige": 0,
      "proper_distance_short": 0, "chara_effect_id_array": [1, 2.0, "3", 4],
      "support_card_array": [{"position": 2.7, "support_card_id": 30137, "exp": 90}],
      "skill_array": [{"skill_id": "200512", "level": 1}, 5]}})");
  EXPECT_EQ(s.max_vital, 100);
  EXPECT_EQ(s.talent_level, 3);
  EXPECT_EQ(s.rarity, 0);
  // Stats drop their fraction toward zero, so 612.9 gives 612 and -0.5 gives 0. Values above the
  // i64 range stop at its maximum instead of wrapping, and the missing fifth stat reads 0.
  EXPECT_EQ(s.stats, (std::array<i64, 5>{612, 0, INT64_MAX, INT64_MAX, 0}));
  // Zero counts as missing for the running style and becomes 7, while the distance on the next
  // line keeps its 0.
  EXPECT_EQ(s.proper_running_style_nige, 7);
  EXPECT_EQ(s.proper_distance_short, 0);
  EXPECT_EQ(s.chara_effect_ids, (std::vector<i64>{1, 4}));
  // Position 2.7 is cut to 2, which is index 1.
  EXPECT_EQ(s.support_card_ids[1], 30137);
  EXPECT_EQ(s.support_card_exp[1], 90);
  ASSERT_EQ(s.skills.size(), 2U);
  EXPECT_EQ(s.skills[0].skill_id, 200512);
  // An entry that is not an object keeps its place with id 0, so later skills do not move up.
  EXPECT_EQ(s.skills[1].skill_id, 0);
}

// Commands 101 and 601 both belong to slot 0, so this reply shows which fields the later command
// replaces and which keep what the earlier one left.
TEST(SnapshotReader, ReadsTheTrainingsTheirPartnersAndTheGoddessData) {
  const SimSnapshot s = read(R"({"chara_info": {
      "evaluation_info_array": [{"target_id": 1, "evaluation": 40, "is_outing": 1, "story_step": 2,
                                 "group_outing_info_array": [{"story_step": 1}, {"story_step": 0}]}],
      "training_level_info_array": [{"command_id": 105, "level": 3}, {"command_id": 104, "level": 5}]},
    "home_info": {"command_info_array": [
      {"command_type": 1, "command_id": 101, "level": 2, "is_enable": 1, "failure_rate": 12,
       "training_partner_array": [1, 3, 102], "tips_event_partner_array": [3],
       "params_inc_dec_info_array": [{"target_type": 1, "value": 8}, {"target_type": 1, "value": 9},
                                     {"target_type": 30, "value": 4}, {"target_type": 6, "value": 1}]},
      {"command_type": 1, "command_id": 601, "level": 3, "training_partner_array": [1, 103]},
      {"command_type": 1, "command_id": 104}, {"command_type": 3, "is_enable": 1},
      {"command_type": 7, "is_enable": 0}]},
    "venus_data_set": {
      "venus_race_history_array": [{"turn": 48, "result_rank": 1}, {"turn": 30, "result_rank": 1}],
      "command_info_array": [{"command_type": 1, "command_id": 106,
                              "params_inc_dec_info_array": [{"target_type": 5, "value": 3}]}],
      "spirit_info_array": [{"spirit_num": 15, "spirit_id": 9, "effect_group_id": 401},
                            {"spirit_num": 16, "spirit_id": 1}, {"spirit_num": 3.0, "spirit_id": 1}],
      "venus_chara_info_array": [{"chara_id": 9041, "venus_level": 2}],
      "venus_spirit_active_effect_info_array": [{"chara_id": 9040, "effect_group_id": 411,
                                                 "begin_turn": 30, "end_turn": 32}]}})");
  EXPECT_EQ(s.eval_target_ids, (std::vector<i64>{1}));
  // The card's own story step and those of its group outings are added: 2 + 1 + 0 = 3.
  EXPECT_EQ(s.outing_steps, (std::vector<i64>{3}));
  EXPECT_TRUE(s.eval_is_outing[0]);
  EXPECT_EQ(s.training_levels[1], 3);
  const SimTraining& speed = s.trainings[0];
  EXPECT_EQ(speed.command_id, 601);  // the later command of the slot wins
  // The 5 comes from the row in training_level_info_array, not from the levels 2 and 3 that the
  // two commands carry.
  EXPECT_EQ(s.training_levels[0], 5);
  EXPECT_EQ(speed.partner_ids, (std::vector<i64>{1, 103}));
  EXPECT_EQ(s.card_training_slot[2], 0);  // only the first command named card 3
  // These slots count from 1, so training 0 is stored as 1. Partner 102 was named only by the
  // first command and is kept.
  EXPECT_EQ(s.partner_102_slot, 1);
  EXPECT_EQ(s.partner_103_slot, 1);
  // The gain list of command 101 does not carry over: the command that replaced it has none.
  EXPECT_FALSE(speed.has_gain_list);
  EXPECT_TRUE(s.command_enabled[0]);
  EXPECT_FALSE(s.command_enabled[2]);
  // Command 106 is slot 4 and target type 5 is index 4.
  EXPECT_EQ(s.trainings[4].bonus_gains[4], 3);
  EXPECT_TRUE(s.venus_commands_present);
  EXPECT_EQ(s.venus_race_wins, 2);
  EXPECT_EQ(s.spirit_ids[15], 9);
  EXPECT_EQ(s.spirit_effect_group_ids[15], 401);
  // Place 16 lies past the last index, 15, and place 3.0 is not a whole number, so neither spirit
  // reaches place 3.
  EXPECT_EQ(s.spirit_ids[3], 0);
  EXPECT_EQ(s.venus_levels[1], 2);
  ASSERT_EQ(s.venus_active_effects.size(), 1U);

  const SimSnapshot gains = read(R"({"chara_info": {}, "home_info": {"command_info_array": [
      {"command_type": 1, "command_id": 101, "params_inc_dec_info_array": [
         {"target_type": 1, "value": 8}, {"target_type": 1, "value": 9}, {"target_type": 30, "value": 4},
         {"target_type": 10, "value": -20}]}]}})");
  // The second entry for target 1 replaces the first, giving 9 and not 17. Target 30 goes to index
  // 5 and target 10 to index 6, where a loss stays negative.
  EXPECT_EQ(gains.trainings[0].gains, (std::array<i64, 7>{9, 0, 0, 0, 0, 4, -20}));
  EXPECT_EQ(gains.trainings[0].level, 1);
}

}  // namespace
}  // namespace velmor::engines
