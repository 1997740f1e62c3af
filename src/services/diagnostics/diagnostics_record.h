// The diagnostics record of a runtime folder, and its summary text for a support request. Both
// only read, and neither fails because a file or folder is missing or unreadable.
#pragma once

#include <optional>
#include <string>

#include "core/value/detail_value.h"
#include "core/value/dyn_value.h"
#include "platform/files.h"

namespace velmor::services {

// What the caller knows about the moment and the program.
struct DiagnosticsInventory {
  double generated_at = 0;  // Seconds since 1970.
  std::string generated_iso;
  std::string python;  // The runtime's description.
  std::string platform;
  DynValue ai_datasets;
};

// {"generated_at", "generated_iso", "runtime_root", "python", "platform", "run_history",
// "ai_datasets", "bot_logs", "logs", "decision_traces", "state_snapshots", "snapshot", "extra"}
DynValue diagnostics_record_build(const Path& root, const DiagnosticsInventory& inventory,
                                  const std::optional<DynValue>& extra = std::nullopt);

// {"exists", "files", "bytes"}: the regular files at any depth.
DynValue folder_stats(const Path& folder);
void folder_count_files(const Path& folder, u64& files, u64& bytes);
// The last 200 lines of the newest state snapshot, summed up.
DynValue snapshot_window_summary(const Path& root);
i64 row_int_field(const DetailValue& row, std::string_view name);

// The record as plain lines, with the home folder and other paths masked.
std::string diag_inventory(const DynValue& record, const std::optional<std::string>& home_dir);

}  // namespace velmor::services
