// The files that a career leaves in the runtime folder for whoever wants to know what happened.
#pragma once

#include <string_view>

#include "core/value/dyn_value.h"
#include "platform/files.h"

namespace velmor::career {

// The two JSON-lines files that every run appends to.
enum class RunFileKind { Trace, Snapshot };

// Holds only a path, so any thread may use it. A write that fails throws OsError.
class RunFiles {
 public:
  explicit RunFiles(Path runtime_folder) : folder_(std::move(runtime_folder)) {}

  const Path& runtime_folder() const { return folder_; }
  Path run_file_folder(RunFileKind kind) const;
  Path run_file_path(RunFileKind kind, std::string_view run_id) const;

  void run_file_append(RunFileKind kind, std::string_view run_id, const DynValue& record) const;
  void crash_trace_write(std::string_view text) const;
  // Replaces the file of that name in the diagnostics folder, and answers its path.
  Path diagnostic_file_write(std::string_view name, std::string_view bytes) const;

 private:
  Path folder_;
};

// Appends the record to a JSON-lines file.
void json_line_append(const Path& path, const DynValue& record);

}  // namespace velmor::career
