// The game as account chores and dashboard routes see it, outside a career.
#pragma once

#include "game/api/game_api.h"

namespace velmor::game {

class AccountApi : public GameApi {
 public:
  // Also takes the reply's "item_data_array" into the item counts.
  DynValue potential_level_up(i64 card_id, i64 talent_level, i64 new_talent_level);
  DynValue trainee_star_up(i64 card_id, i64 now_rarity, i64 new_rarity);
  DynValue follow_user(i64 friend_viewer_id);
  DynValue load_user_profile(i64 friend_viewer_id);
  // The club id goes out as the game gave it, whatever its type.
  DynValue club_detail_load(DynValue circle_id, bool no_join_user);
  // Gives the running career up.
  DynValue career_delete_request(i64 current_turn) { return finish_career(current_turn, true, 0); }
};

}  // namespace velmor::game
