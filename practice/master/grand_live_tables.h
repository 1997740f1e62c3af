// The Grand Live lessons, songs and lives as master.mdb's tables hold them.
#pragma once

#include "practice/master/database_writer.h"
#include "practice/world/world.h"

namespace velmor::practice {

// The hint skills' tags, which the hint lessons name.
int skill_tag(const Skill& skill);

void add_grand_live_tables(DatabaseWriter& database, const World& world);

}  // namespace velmor::practice
