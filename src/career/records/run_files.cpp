/*
 * Builds the paths of a run's files under one runtime folder and writes to them; records and crash
 * text are appended, while a diagnostic file is replaced whole.
 */
#include "career/records/run_files.h"

#include "core/files/files.h"
#include "core/json/json.h"
#include "data/files/file_names.h"

namespace velmor::career {

// Traces and snapshots of a run share the same file name, so the separate folders are what keeps
// them apart.
Path RunFiles::run_file_folder(RunFileKind kind) const {
  return folder_ / (kind == RunFileKind::Trace ? data::file::kDecisionTracesFolder
                                               : data::file::kStateSnapshotsFolder);
}

Path RunFiles::run_file_path(RunFileKind kind, std::string_view run_id) const {
  return run_file_folder(kind) / (std::string(run_id) + ".jsonl");
}

void RunFiles::run_file_append(RunFileKind kind, std::string_view run_id,
                               const DynValue& record) const {
  json_line_append(run_file_path(kind, run_id), record);
}

void RunFiles::crash_trace_write(std::string_view text) const {
  append_to_file(folder_ / data::file::kCrashTrace, text);
}

Path RunFiles::diagnostic_file_write(std::string_view name, std::string_view bytes) const {
  const Path path = folder_ / data::file::kDiagnosticsFolder / name;
  write_file_atomic(path, bytes);
  return path;
}

// The newline goes out in the same append as the record, so the next record starts on a line of
// its own.
void json_line_append(const Path& path, const DynValue& record) {
  append_to_file(path, json_dumps(record, {.item_separator = ", ", .key_separator = ": "}) + '\n');
}

}  // namespace velmor::career
