// The record of one build of the data folder, through which every file of the build is written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/value/dyn_value.h"
#include "data/files/file_names.h"

namespace velmor::data {

struct DataBuildReport {
  // The files go to <root>/data.
  Path root;
  std::vector<std::string> errors;
  // {"table", "rows"} for each table read and each file written.
  DynArray extracted;
  size_t files_written = 0;

  // Throws "<name>: <reason>". The earlier file then stays as it was.
  void write(file::Name name, const DynValue& value);
  void note_extracted(std::string_view table, size_t rows);
  // Also logs the line as a warning.
  void note_error(std::string line);
};

}  // namespace velmor::data
