// The race map, which ties every id of a race to its program and turn, and the dashboard's list of
// graded and open races. Both keep the ids of earlier builds alive, since presets store them.
#pragma once

#include <span>

#include "core/value/dyn_value.h"
#include "data/derived/career_programs.h"

namespace velmor::data {

struct RaceFiles {
  DynValue race_map;      // {"meta", "program", "instance", "saddle"}
  DynValue public_races;  // {"races"}
};

RaceFiles race_map_build(const MasterTables& master, std::span<const CareerProgram> programs,
                         const RaceFiles& previous);

}  // namespace velmor::data
