// The TP costs an idle-career start offers. Campaigns and boosts change the cost the game takes,
// so the cost of the last accepted start is remembered and tried first.
#pragma once

#include <optional>
#include <vector>

#include "platform/types.h"

namespace velmor::activities {

// What the game data publishes when it publishes nothing.
inline constexpr i64 kDefaultItTpCost = 30;

// The learned cost, base (doubled with a boost), base, half (doubled with a boost), half and
// twice base: each positive value once, at its first place.
std::vector<i64> tp_cost_candidates(std::optional<i64> learned, i64 base, bool boost);

}  // namespace velmor::activities
