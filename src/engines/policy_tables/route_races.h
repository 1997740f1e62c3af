// The career route races of the programs-and-turns tables ("t.act.r_*"), the members of every race
// group, and the race that a seeded draw picks from a group for each turn, character and size.
#pragma once

#include <span>

#include "engines/policy_tables/career_tables.h"
#include "engines/policy_tables/master_db.h"
#include "engines/policy_tables/section_writer.h"

namespace velmor::engines {

// The program rows are (id, month, half, need_fan_count, race_permission, base_program_id), in
// ascending id.
Outcome<Done> route_race_arrays(const MasterDbContext& handle, SectionWriter& writer,
                                std::span<const IntRow> program_rows);

}  // namespace velmor::engines
