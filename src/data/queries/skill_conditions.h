// On which surfaces, at which distances and in which running styles each skill can fire.
#pragma once

#include "core/value/dyn_value.h"
#include "data/sqlite/database.h"

namespace velmor::data {

// Skill name -> {"surface", "distance", "style"}, each a list of the names that the conditions of
// the skills of that name mention. Throws the error of a failed query.
DynObject skill_condition_read(const Database& master);

}  // namespace velmor::data
