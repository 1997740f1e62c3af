// The Daily Races that the game offers, by id.
#pragma once

#include <map>
#include <string>

#include "core/value/dyn_value.h"

namespace velmor::data {

struct DailyRaceEntry {
  std::string name;
  std::string group_name;
  i64 group_id = 0;
  i64 difficulty = 0;
};

// Takes the rows of the table daily_race. Missing names are made up from the ids, and a row whose
// numbers cannot be read is left out.
std::map<i64, DailyRaceEntry> daily_race_catalog_build(const DynValue& rows);

}  // namespace velmor::data
