// Finds a row of the stat-target table (ScorerData::stat_targets).
#pragma once

#include <optional>
#include <string_view>

#include "core/value/dyn_value.h"

namespace velmor::data {

// The most specific row for a distance ("short", "mile", "middle" or "long") and a style ("front",
// "pace", "late" or "end"), either of which may be empty: speed, stamina, power, guts and wit.
std::optional<DynArray> stat_target_row(const DynValue& table, i64 scenario_id,
                                        std::string_view distance, std::string_view style);

}  // namespace velmor::data
