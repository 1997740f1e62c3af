// The career rules that only the learned player's tables read: base failure rates, the trainees'
// skill sets, goal-race rivals, restricted-turn events and what the sparks pass on.
#pragma once

#include "practice/master/database_writer.h"
#include "practice/world/world.h"

namespace velmor::practice {

void add_career_rule_tables(DatabaseWriter& database, const World& world);

}  // namespace velmor::practice
