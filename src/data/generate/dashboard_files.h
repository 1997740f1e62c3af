// The step of the build that writes the lookup files of the dashboard and the career.
#pragma once

#include "data/generate/build_report.h"
#include "data/mdb/master_tables.h"

namespace velmor::data {

// One {"file", "rows"} entry per file, with "error" where it failed. A table that comes out empty
// is not written, so the file of an earlier build stays.
DynArray dashboard_data_files(DataBuildReport& report, const MasterTables& master);

}  // namespace velmor::data
