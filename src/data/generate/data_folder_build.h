// Turns the master tables into the JSON files of the data folder, which the rest of the program
// reads instead of master.mdb. Each file is replaced whole, none is ever deleted, and one that
// fails does not stop the others.
#pragma once

#include <string>
#include <vector>

#include "core/value/dyn_value.h"
#include "data/mdb/master_tables.h"
#include "platform/files.h"

namespace velmor::data {

struct DataBuildResult {
  // One line for each file that was skipped or failed.
  std::vector<std::string> errors;
  // The summary for the dashboard: "success", then "detail" or what was read and written.
  DynObject status;

  bool succeeded() const { return status["success"].truthy(); }
};

// Adds the summary to `status`. Fails as a whole only for the Japanese edition's data, and when no
// file at all could be written.
DataBuildResult data_folder_build(const Path& base, const MasterTables& master,
                                  DynObject status = {});

}  // namespace velmor::data
