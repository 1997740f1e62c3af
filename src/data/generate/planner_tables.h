// The step of the build that writes the seven tables from which races, decks and skills are
// planned.
#pragma once

#include "data/generate/build_report.h"
#include "data/mdb/master_tables.h"

namespace velmor::data {

// One report per section: {"file", "rows", ...} when written, with "skipped" when the master table
// that it needs is missing, and {"synthesizer", "rows", "error"} when it failed.
DynArray race_planner_tables(DataBuildReport& report, const MasterTables& master);

}  // namespace velmor::data
