// The progress of the search for a lender of one support card.
#pragma once

#include "platform/types.h"

namespace velmor::control {

// The figures of the last hunt stay after it has ended.
struct FriendHunt {
  bool active = false;
  i64 card_id = 0;
  i64 spent = 0;  // refreshes of the list begun so far
  i64 budget = 0;
};

}  // namespace velmor::control
