// The two requests of MANT: buying items and using them. Neither is repeated or fails: each leaves
// its record in the MantRunState, brings `state` up to date, and answers 0 when it was refused.
#pragma once

#include <span>

#include "career/mant/mant_session.h"

namespace velmor::career {

// Buys one of each pick that still holds against the turn's offers; answers how many.
i64 mant_shop_exchange(const MantSession& session, const MantTurnSnapshot& snapshot,
                       std::span<const ShopOffer> picks, DynValue& state);

// Answers how many kinds of items were used.
i64 item_use_send(const MantSession& session, const MantTurnSnapshot& snapshot,
                  const ItemList& items, DynValue& state);

}  // namespace velmor::career
