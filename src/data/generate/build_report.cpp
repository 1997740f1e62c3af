/*
 * Writes the files of one data build and keeps its tally, its extracted tables and its errors.
 */
#include "data/generate/build_report.h"

#include "core/log/log.h"
#include "data/files/data_files.h"

namespace velmor::data {
namespace {

constexpr Logger kLog("run");

}  // namespace

void DataBuildReport::write(file::Name name, const DynValue& value) {
  data_file_write(root, name, value);
  // Reached only when the write did not throw, so a failed file is not counted.
  ++files_written;
}

void DataBuildReport::note_extracted(std::string_view table, size_t rows) {
  extracted.emplace_back(DynObject{{"table", table}, {"rows", rows}});
}

void DataBuildReport::note_error(std::string line) {
  kLog.warn("{}", line);
  errors.push_back(std::move(line));
}

}  // namespace velmor::data
