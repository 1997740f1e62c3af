// The players from whom the next career may borrow a support card or a parent.
#pragma once

#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::control {

struct BotControl;

struct FriendListRequest {
  std::vector<i64> exclude_viewer_ids = {};
  // The list is refreshed until somebody offers this card, within a budget.
  i64 want_card_id = 0;
  bool refresh = false;
};

// Answers "success", "friends", "guest_parents", "exclude_viewer_ids" and "source". The list that
// is kept serves when nothing else is asked for, and always while a run is busy. Throws an Error
// whose message is for the user.
DynObject career_friends(BotControl& bot, const FriendListRequest& request);

}  // namespace velmor::control
