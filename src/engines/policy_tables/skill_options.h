// The skill-purchase arrays of the skill tables ("t.sk.opt" to "t.sk.krar").
#pragma once

#include "engines/policy_tables/section_writer.h"
#include "engines/policy_tables/table_sections.h"

namespace velmor::engines {

// Nothing is stored on failure: a statement's text, or "skill <id>: chain [<ids>]" for a skill on
// sale that is no plain or gold skill with at most two lower tiers.
Outcome<Done> skill_option_tables(const MasterDbContext& handle, SectionWriter& writer,
                                  const SkillsSection& skills);

}  // namespace velmor::engines
