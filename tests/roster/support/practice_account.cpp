/*
 * Answers the roster code's account requests from the practice game. The constructor registers
 * `forward` as the standing answer for each listed key, and `forward` turns any code but success
 * into an exception. The game is held by reference and must outlive this object.
 */
#include "roster/support/practice_account.h"

#include "game/api/game_error.h"

namespace velmor::roster {

PracticeAccountApi::PracticeAccountApi(practice::Game& game) : game_(game) {
  for (const std::string key : {"load", "trained_chara_list", "veteran_delete", "veteran_lock",
                                "potential_level_up", "trainee_star_up", "friend_support_list"}) {
    // `key` is copied because the loop variable is gone by the time a request arrives.
    always(key, [this, key](const DynValue& arguments) { return forward(key, arguments); });
  }
}

DynValue PracticeAccountApi::forward(const std::string& key, const DynValue& arguments) {
  practice::Reply reply = game_.call(practice::kPracticeViewerId, key, arguments);
  if (reply.code != practice::kSuccess) throw game::api_error(reply.code, key);
  return std::move(reply.data);
}

}  // namespace velmor::roster
