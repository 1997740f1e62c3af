// The event files of the learned engines' data (assets/engine): each support card's and each
// trainee's events with the effects of their choices, the support-card reference file and the
// list of trainee cards. They are derived from the world, as the data tables are.
#pragma once

#include "practice/tables/shipped_tables.h"

namespace velmor::practice {

// Paths below the engine data folder (assets/engine).
ShippedTables engine_tables(const World& world);

}  // namespace velmor::practice
