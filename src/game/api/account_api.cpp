#include "game/api/account_api.h"

#include "core/value/value.h"

namespace velmor::game {

DynValue AccountApi::potential_level_up(i64 card_id, i64 talent_level, i64 new_talent_level) {
  DynValue reply =
      request(endpoint::kPotentialLevelUp, DynObject{{"card_id", card_id},
                                                     {"talent_level", talent_level},
                                                     {"new_talent_level", new_talent_level}});
  for (const auto& row : reply["data"]["item_data_array"].items()) {
    const auto id = try_int(row["item_id"]);
    const auto count = try_int(row["number"]);
    if (id && count) item_count_set(*id, *count);
  }
  return reply;
}

DynValue AccountApi::trainee_star_up(i64 card_id, i64 now_rarity, i64 new_rarity) {
  return request(
      endpoint::kTraineeStarUp,
      DynObject{{"card_id", card_id}, {"now_rarity", now_rarity}, {"new_rarity", new_rarity}});
}

DynValue AccountApi::follow_user(i64 friend_viewer_id) {
  return request(endpoint::kFriendFollow, DynObject{{"friend_viewer_id", friend_viewer_id}});
}

DynValue AccountApi::load_user_profile(i64 friend_viewer_id) {
  return request(endpoint::kUserProfile,
                 DynObject{{"friend_viewer_id", friend_viewer_id}, {"deleted_response_type", 0}});
}

DynValue AccountApi::club_detail_load(DynValue circle_id, bool no_join_user) {
  return request(endpoint::kClubDetail,
                 DynObject{{"circle_id", std::move(circle_id)}, {"no_join_user", no_join_user}});
}

}  // namespace velmor::game
