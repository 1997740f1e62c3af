// What a support card's effects are worth to a deck. A card is its record of the game data.
#pragma once

#include <string_view>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::roster {

// "speed", "stamina", "power", "guts", "wit", or "friend" for a card that trains no stat.
std::string_view support_card_type_word(const DynValue& card);

// Each effect that matters to a card of its type, at that card level, times its weight.
std::vector<double> weighted_effect_values(const DynValue& card, i64 level);

// The highest idle-mode rate among the card's unique effects.
i64 unique_effect_value(const DynValue& card);

}  // namespace velmor::roster
