// The check of a preset's "extra_race_list": a career can run only one race per turn.
#pragma once

#include <string>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::data {
class IdKeyedTable;
}

namespace velmor::roster {

struct ExtraRaceCheck {
  DynArray rows;
  // One for each race that a later one on the same turn has replaced.
  std::vector<std::string> notes;
};

// `races` holds the calendar's rows, with "turn" and "name" (RaceMap::meta). Without it the list
// comes back unchecked.
ExtraRaceCheck extra_race_rows(const DynValue& extra_races, const data::IdKeyedTable* races);

}  // namespace velmor::roster
