// The stars that a parent's sparks pass on, by stat or aptitude.
#pragma once

#include <map>

#include "core/value/dyn_value.h"

namespace velmor::roster {

// Key -> stars.
using StarTotals = std::map<std::string, double, std::less<>>;
// From the name of a spark to its key; nothing for a name that has none.
using FactorKeyOf = std::optional<std::string_view> (*)(std::string_view name);

// "turf", "dirt", "sprint", "mile", "medium" or "long".
std::optional<std::string_view> aptitude_key_of(std::string_view name);

// "speed", "stamina", "power", "guts" or "wiz".
std::optional<std::string_view> stat_key_of(std::string_view name);

// How much a place of the tree counts: each generation half of the one after it.
double tree_slot_weight(std::string_view slot);

std::string factor_name(const DynValue& factor);
// A spark without stars counts as one.
double factor_stars(const DynValue& factor);

// Over the sparks of one category on the veteran and its two parents.
StarTotals factor_star_totals(const DynValue& veteran, std::string_view category,
                              FactorKeyOf key_of);

// The stars of the best blue spark on the veteran itself, or 0.
double best_self_blue_stars(const DynValue& veteran);

}  // namespace velmor::roster
