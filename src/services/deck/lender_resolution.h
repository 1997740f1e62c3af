// Making sure that someone lends the recommended deck's borrowed card: a friend who already does,
// a lender in the pool the game offers now, or, one follow at a time, a saved lender of the card
// until the game offers it.
#pragma once

#include <functional>

#include "core/value/dyn_value.h"

namespace velmor::services {

// The signed-in game, for one resolution. Both throw the game request's error.
struct LenderGame {
  // Follows the player; answers the account's follow count after it (0 when the game says none).
  std::function<i64(i64 viewer_id)> friend_follow;
  // The pool of {"viewer_id", "support_card_id"} that the game offers now.
  std::function<DynArray()> friend_support_list;
};

struct LenderResolutionInput {
  // {"viewer_id", "support_card_id", "limit_break_count", "friend_state"} of each friend.
  DynArray friends;
  // The saved lenders of the card.
  DynValue lenders;
  i64 borrowed_card_id = 0;
  i64 follow_count = 0;
};

// {"viewer_id", "support_card_id", "followed", "attempts"}, or null when no lender turned up
// within the follow cap and the limit of this request. Throws the game's and the lists' errors.
DynValue lender_resolve(const LenderResolutionInput& input, i64 follow_cap, i64 follow_limit,
                        const LenderGame& game);

}  // namespace velmor::services
