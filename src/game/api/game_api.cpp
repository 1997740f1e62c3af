/*
 * Builds the arguments of the typed requests and passes them to the virtual request, whose reply
 * goes back untouched. Nothing is checked, retried or caught on the way, so empty lists and
 * failures pass straight through. coin_balance differs: it sends nothing and adds up what
 * resources() holds.
 */
#include "game/api/game_api.h"

namespace velmor::game {

i64 GameApi::coin_balance() {
  // Read once, so that both amounts come from the same snapshot.
  const AccountResources held = resources();
  return held.free_carats() + held.paid_carats();
}

DynValue GameApi::load() { return request(endpoint::kLoad, DynObject{{"adid", ""}}); }

DynValue GameApi::load_career() { return request(endpoint::kLoadCareer, DynObject{}); }

DynValue GameApi::finish_career(i64 current_turn, bool is_force_delete, i64 factor_lottery_id) {
  return request(endpoint::kFinishCareer, DynObject{{"is_force_delete", is_force_delete},
                                                    {"current_turn", current_turn},
                                                    {"factor_lottery_id", factor_lottery_id}});
}

DynValue GameApi::friend_support_list(const std::vector<i64>& excluded_viewer_ids) {
  DynObject arguments;
  // With nothing to exclude, the key is left out altogether instead of being sent as an empty
  // array.
  if (!excluded_viewer_ids.empty()) arguments.set("exclude_viewer_id_array", excluded_viewer_ids);
  return request(endpoint::kFriendSupportList, std::move(arguments));
}

DynValue GameApi::trained_chara_list() { return request(endpoint::kTrainedCharaList, DynObject{}); }

DynValue GameApi::veteran_delete(const std::vector<i64>& trained_chara_ids) {
  return request(endpoint::kVeteranDelete,
                 DynObject{{"trained_chara_id_array", trained_chara_ids}});
}

DynValue GameApi::veteran_lock(const std::vector<i64>& trained_chara_ids, i64 lock_flag,
                               i64 icon_type) {
  return request(endpoint::kVeteranLock, DynObject{{"trained_chara_id_array", trained_chara_ids},
                                                   {"lock_flag", lock_flag},
                                                   {"icon_type", icon_type}});
}

DynValue GameApi::deck_update_request(DynArray decks) {
  return request(endpoint::kDeckUpdate, DynObject{{"support_card_deck_array", std::move(decks)}});
}

DynValue GameApi::factor_select(i64 current_turn) {
  return request(endpoint::kFactorSelect, DynObject{{"current_turn", current_turn}});
}

// This overload sends the skill array even when it is empty, while the one above leaves the key
// out, so an empty list and no list make different requests.
DynValue GameApi::factor_select(i64 current_turn, const std::vector<i64>& evolve_skill_ids) {
  return request(endpoint::kFactorSelect, DynObject{{"current_turn", current_turn},
                                                    {"evolve_skill_id_array", evolve_skill_ids}});
}

DynValue GameApi::gain_skills(const DynArray& skills, i64 current_turn) {
  // The rows are rebuilt one for one, so order and duplicates stay as given, and an empty list
  // still sends an empty array.
  DynArray rows;
  for (const auto& skill : skills) {
    rows.push_back(DynObject{{"skill_id", skill["skill_id"]}, {"level", skill["level"]}});
  }
  return request(endpoint::kGainSkills, DynObject{{"gain_skill_info_array", std::move(rows)},
                                                  {"current_turn", current_turn}});
}

}  // namespace velmor::game
