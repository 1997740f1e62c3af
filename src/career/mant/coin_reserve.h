// How many coins a purchase in the MANT shop has to leave for better offers to come.
#pragma once

#include "career/mant/mant_config.h"
#include "career/mant/mant_turn_snapshot.h"

namespace velmor::career {

// From the turn after this one on, an item's tier keeps no coins back.
inline constexpr i64 kTierReserveLastTurn = 64;

// The reserve shrinks as the career nears its end and as the coins pile up. It goes by the coins
// that the turn began with.
i64 coin_reserve_for(const MantConfig& config, const MantTurnSnapshot& snapshot,
                     const MantItem& item, i64 tier);

}  // namespace velmor::career
