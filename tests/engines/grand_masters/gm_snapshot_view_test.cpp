/*
 * Checks that a turn seen through the simulator's snapshot gives the same view as the turn read
 * from the game's reply. One reply goes down both paths: straight through gm_legal_actions, and
 * through sim_snapshot_from_reply followed by gm_turn_view_from_snapshot. The two views are
 * compared field by field, and a few values are pinned as literals so that a mistake shared by
 * both paths still shows. A second case builds a snapshot by hand to check the command ids of a
 * summer camp.
 */
#include "engines/grand_masters/gm_snapshot_view.h"
#include "engines/grand_masters/gm_turn_view.h"
#include "engines/sim_data/snapshot_reader.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

// A turn whose rest and outing are offered and whose goddess row adds gains.
DynValue home_reply() {
  return R"({
    "chara_info": {"turn": 30, "motivation": 4, "vital": 55, "max_vital": 110, "fans": 9000,
      "skill_point": 240, "speed": 400, "stamina": 300, "max_speed": 1150,
      "chara_effect_id_array": [102, 7],
      "evaluation_info_array": [{"target_id": 1, "evaluation": 80}, {"target_id": 2, "evaluation": 79}],
      "training_level_info_array": [{"command_id": 101, "level": 3}]},
    "home_info": {"command_info_array": [
      {"command_type": 1, "command_id": 101, "level": 3, "is_enable": 1, "failure_rate": 12,
       "training_partner_array": [1, 2, 102, 103, 7], "tips_event_partner_array": [2],
       "params_inc_dec_info_array": [{"target_type": 1, "value": 20}, {"target_type": 30, "value": 4}]},
      {"command_type": 1, "command_id": 105, "is_enable": 0},
      {"command_type": 7, "command_id": 701, "is_enable": 1},
      {"command_type": 3, "command_id": 301, "is_enable": 1},
      {"command_type": 8, "command_id": 801, "is_enable": 1}]},
    "venus_data_set": {
      "command_info_array": [{"command_type": 1, "command_id": 101,
                              "params_inc_dec_info_array": [{"target_type": 1, "value": 6}]}],
      "spirit_info_array": [{"spirit_num": 15, "spirit_id": 9041}, {"spirit_num": 2, "spirit_id": 10}],
      "venus_chara_info_array": [{"chara_id": 9042, "venus_level": 3}],
      "venus_chara_command_info_array": [
        {"command_type": 1, "command_id": 101, "spirit_id": 3, "is_boost": 1},
        {"command_type": 3, "command_id": 301, "spirit_id": 9040}],
      "venus_spirit_active_effect_info_array": [{"effect_group_id": 411, "begin_turn": 30,
                                                 "end_turn": 31}]}})"_json;
}

TEST(SnapshotView, SeesASimulatedTurnAsThePlayedOneSaveForWhatIsOffered) {
  const DynValue reply = home_reply();
  const GmTurnView played = gm_legal_actions(reply).value();
  // The view is built from the snapshot alone; what sim_snapshot_from_reply drops cannot reach it.
  const GmTurnView view = gm_turn_view_from_snapshot(sim_snapshot_from_reply(reply).value());

  EXPECT_EQ(view.effect_ids, played.effect_ids);
  for (size_t t = 0; t < kGmTrainings; ++t) {
    const GmTrainingRow& a = view.trainings[t];
    // The index t printed on failure names the training whose row differs.
    const GmTrainingRow& b = played.trainings[t];
    EXPECT_EQ(std::tie(a.level, a.gains, a.extra_gains, a.failure_rate, a.support_count,
                       a.special_partner_count, a.bond80_count, a.hint_count, a.row_enabled),
              std::tie(b.level, b.gains, b.extra_gains, b.failure_rate, b.support_count,
                       b.special_partner_count, b.bond80_count, b.hint_count, b.row_enabled))
        << t;
  }
  // The enabled flags are left out of this comparison and pinned as a literal further down, since
  // the two paths need not offer the same actions.
  EXPECT_EQ(std::tie(view.turn, view.motivation, view.vital, view.max_vital, view.fans,
                     view.skill_point, view.stats, view.stat_caps, view.bonds, view.spirits,
                     view.goddess_levels, view.command_ids),
            std::tie(played.turn, played.motivation, played.vital, played.max_vital, played.fans,
                     played.skill_point, played.stats, played.stat_caps, played.bonds,
                     played.spirits, played.goddess_levels, played.command_ids));
  for (size_t action = 0; action < kGmCommandActions; ++action) {
    // Only the presence of a preview is compared, not its content.
    EXPECT_EQ(view.previews[action].has_value(), played.previews[action].has_value()) << action;
  }
  // The boost comes from is_boost 1 on the goddess row of command 101.
  EXPECT_TRUE(view.previews[0]->boosted);
  EXPECT_EQ(std::tie(view.effect_401_active, view.effect_411_active, view.effect_421_active),
            std::tie(played.effect_401_active, played.effect_411_active, played.effect_421_active));

  // The gains stay the command's own; the partners count as in the reply.
  EXPECT_EQ(view.trainings[0].gains[0], 20);
  // The goddess row adds 6 to the same target that the command raises by 20. The two stay apart:
  // 20 and 6, not 26.
  EXPECT_EQ(view.trainings[0].extra_gains[0], 6);
  // Of the five partners, two count as supports and two as special, so at least one counts as
  // neither. One support reaches the bond limit: 80 counts, 79 does not.
  EXPECT_EQ(std::tie(view.trainings[0].support_count, view.trainings[0].special_partner_count,
                     view.trainings[0].bond80_count),
            std::tuple(2, 2, 1));

  // Offered: the enabled training, rest, both outings; never the infirmary.
  EXPECT_EQ(view.enabled, (std::array<bool, kGmCommandActions>{true, false, false, false, false,
                                                               true, true, true, false, false}));
}

TEST(SnapshotView, OffersTheRestOfASummerCampUnderItsCampId) {
  // Only the turn and the four flags are set; the other fields keep their defaults, so the ids
  // below follow from the turn.
  SimSnapshot camp;
  camp.turn = 38;
  camp.command_enabled = {false, true, true, true};  // race, rest and infirmary offered
  const GmTurnView view = gm_turn_view_from_snapshot(camp);
  EXPECT_TRUE(view.enabled[kGmRestAction]);
  EXPECT_EQ(view.command_ids[kGmRestAction], 304U);
  EXPECT_EQ(view.command_ids[0], 601U);
  EXPECT_TRUE(view.enabled[kGmRaceAction]);
  // The infirmary's flag is set in the snapshot, yet the view leaves the action closed, as it does
  // for the reply above.
  EXPECT_FALSE(view.enabled[kGmInfirmaryAction]);
  EXPECT_FALSE(view.enabled[kGmOutingAction]);
}

}  // namespace
}  // namespace velmor::engines
