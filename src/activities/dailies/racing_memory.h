// What the Daily Races and the Legend Races remember for the rest of one dailies run: the racing
// veteran once chosen, the item counts as the races spend them, and whether the run only heals.
#pragma once

#include <map>
#include <optional>

#include "core/value/dyn_value.h"

namespace velmor::activities {

struct RacingMemory {
  // Unset until a veteran list was read; then the strongest veteran, or null for none.
  std::optional<DynValue> veteran_cache;
  bool veterans_unreadable = false;
  // Item id to count, taken from the client once and lowered as races spend items.
  std::optional<std::map<i64, i64>> items;
  // The run only heals a held race and plays nothing.
  bool resume_only = false;
};

}  // namespace velmor::activities
