// The Grand Live arrays of the programs-and-turns tables ("t.act.sq_*", song_bonus, song_legend,
// before_song), from the Grand Live tables already built and master.mdb's squares and songs.
#pragma once

#include "engines/policy_tables/section_writer.h"
#include "engines/policy_tables/table_sections.h"

namespace velmor::engines {

// Nothing is stored when a statement fails.
Outcome<Done> act_square_arrays(const MasterDbContext& handle, SectionWriter& writer,
                                const GrandLiveSection& grand_live);

}  // namespace velmor::engines
