// The user marks an in-game deck for a race distance by a word in its name, such as "MILE".
#pragma once

#include <array>
#include <string_view>

#include "core/value/dyn_value.h"

namespace velmor::roster {

// The distances of AUTO presets, in the order in which they are tried by default.
inline constexpr std::array<std::string_view, 4> kAutoDistances{"medium", "long", "mile", "sprint"};

// Distance -> the words that mark it.
DynObject distance_deck_words();

// Any letter case counts, and so does a word inside another: "Spring cup" is a sprint deck.
bool deck_name_matches_distance(const DynValue& name, std::string_view distance);

// Of the decks marked for the distance, the first with the strongest cards; null without one.
DynValue auto_deck_pick(const DynValue& decks, std::string_view distance);

}  // namespace velmor::roster
