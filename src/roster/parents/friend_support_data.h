// What other players lend: their support cards, and their veterans as guest parents.
#pragma once

#include "data/lookup/game_data_lookup.h"

namespace velmor::roster {

struct FriendSupportData {
  // "viewer_id", "name", "support_card_id", "support_name", "rarity", "type", "exp",
  // "limit_break_count", "favorite_flag" and "friend_state" of each card on offer.
  DynArray lenders;
  DynArray guest_veterans;  // See guest_veteran.h.
  DynArray viewer_ids;      // One for each lender.
  // "initial" when the block was part of a larger reply, "refresh" when it was the whole of it.
  std::string_view mode;
};

// Reads the `data` of a reply.
FriendSupportData friend_support_data(const data::GameDataLookup& lookup, const DynValue& data);
// Its lenders alone; none when it cannot be read.
DynArray lender_list(const data::GameDataLookup& lookup, const DynValue& data);

}  // namespace velmor::roster
