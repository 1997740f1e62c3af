// The events section of the learned Grand Live player's tables: every event of a career as a row
// of "t.ev" (support cards', trainees' and the built-in ones, with their coded choices), the card
// and trainee lists of rows, and the pal stories of "t.pal", built from master.mdb and the engine
// data's event files.
#pragma once

#include "engines/common/outcome.h"
#include "engines/pack/refpack.h"
#include "engines/policy_tables/master_db.h"
#include "engines/policy_tables/table_sections.h"

namespace velmor::engines {

// The t.ev and t.pal arrays, or the text of the first step that failed.
Outcome<PackArrays> refpack_events_section(const MasterDbContext& handle,
                                           const SkillsSection& skills);

}  // namespace velmor::engines
