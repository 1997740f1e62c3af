// One run from master.mdb to the data folder, and how its outcome is told.
#pragma once

#include <optional>
#include <string>

#include "data/generate/data_folder_build.h"

namespace velmor::data {

// Builds from the file that `status` (see master_mdb_status) describes. A missing file is a result
// without success; one that is no readable database throws. Two runs must not overlap.
DataBuildResult master_data_generate(const Path& base, DynObject status);

// The "detail" of a result without success.
std::string generation_failure_text(const DataBuildResult& result);

// What the data folder was last built from, as the dashboard's status route records it.
struct GenerationStatus {
  std::string res_ver;
  std::string mdb_modified;
  std::string built_at;
};

// Nothing when the file is missing or damaged.
std::optional<GenerationStatus> generation_status_read(const Path& base);

}  // namespace velmor::data
