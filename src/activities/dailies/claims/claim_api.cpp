/*
 * Puts each claim into a game request and hands back the whole reply, with the fixed filters of
 * the gift box filled in here.
 */
#include "activities/dailies/claims/claim_api.h"

namespace velmor::activities {
namespace {

DynArray id_list(const std::vector<i64>& ids) { return DynArray(ids.begin(), ids.end()); }

}  // namespace

DynValue GameClaimApi::gift_list() {
  // Asks for one page of at most 100 gifts from the start of the list.
  return api_.request(game::endpoint::kPresentIndex,
                      DynObject{{"time_filter_type", 0},
                                {"category_filter_type", DynArray{0}},
                                {"offset", 0},
                                {"limit", 100},
                                {"is_asc", true}});
}

// Uses the same filters and order as gift_list, so the two requests speak of the same gifts.
DynValue GameClaimApi::gift_receive(i64 count) {
  return api_.request(game::endpoint::kPresentReceive,
                      DynObject{{"time_filter_type", 0},
                                {"category_filter_type", DynArray{0}},
                                {"is_asc", true},
                                {"current_rest_present_num", count}});
}

DynValue GameClaimApi::mission_list() {
  return api_.request(game::endpoint::kMissionIndex, DynObject{});
}

DynValue GameClaimApi::mission_receive(const std::vector<i64>& mission_ids) {
  return api_.request(game::endpoint::kMissionReceive,
                      DynObject{{"mission_id_array", id_list(mission_ids)}});
}

DynValue GameClaimApi::named_request(game::Endpoint endpoint, DynValue body) {
  return api_.request(endpoint, std::move(body));
}

// Empty means that the coins are not known, either because there is no viewer id or because
// nothing is cached; it does not mean 0 coins.
std::optional<DynValue> GameClaimApi::cached_coin_info() {
  if (api_.viewer_id() == 0) return std::nullopt;
  DynValue coin = api_.resources().coin_info;
  if (coin.is_null()) return std::nullopt;
  return coin;
}

}  // namespace velmor::activities
