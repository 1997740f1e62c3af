/*
 * Builds the body of the request that starts a career from a CareerStartRecord. The trainee, deck,
 * parents and scenario go into a nested "start_chara" object, and the costs and balances stand
 * beside it.
 */
#include "game/api/career_start_record.h"

namespace velmor::game {
namespace {

// Unset ids are sent as 0 and their keys are not left out, so a start without a borrowed parent
// still carries the rental object with two zeros.
DynValue start_chara(const CareerStartRecord& record) {
  return DynObject{
      {"card_id", record.card_id},
      {"support_card_ids", record.support_card_ids},
      {"friend_support_card_info", DynObject{{"viewer_id", record.friend_viewer_id},
                                             {"support_card_id", record.friend_card_id}}},
      {"succession_trained_chara_id_1", record.parent_id_1},
      {"succession_trained_chara_id_2", record.parent_id_2},
      {"rental_succession_trained_chara",
       DynObject{{"viewer_id", record.rental_viewer_id},
                 {"trained_chara_id", record.rental_trained_chara_id}}},
      {"scenario_id", record.scenario_id},
      {"selected_difficulty_info", DynObject{{"difficulty_id", record.difficulty_id},
                                             {"difficulty", record.difficulty},
                                             {"is_boost", record.is_boost}}},
      {"select_deck_id", record.deck_id},
      {"boost_story_event_id", record.boost_story_event_id},
      {"running_style", record.running_style}};
}

}  // namespace

DynValue start_payload_build(const CareerStartRecord& record) {
  // Stands in when the record has no tp_info: a full bar of 100 out of 100 with no recovery
  // pending.
  const DynValue full_tp =
      DynObject{{"current_tp", 100}, {"max_tp", 100}, {"max_recovery_time", 0}};
  // The rank point is filled from succession_point. The record's succession_rank_point and idle
  // are not read here.
  return DynObject{{"start_chara", start_chara(record)},
                   {"tp_info", record.tp_info.truthy() ? record.tp_info : full_tp},
                   {"current_money", record.current_money},
                   {"use_tp", record.use_tp},
                   {"current_succession_rank_point", record.succession_point}};
}

}  // namespace velmor::game
