// The diagnostics archive that a user downloads to ask for help: the record and its summary, the
// masked settings, the run history, the tails of the newest snapshot, trace and debug log, and the
// newest career logs, every text masked and anonymised on the way in.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/value/dyn_value.h"
#include "platform/files.h"
#include "services/diagnostics/diagnostics_record.h"
#include "services/diagnostics/export_redaction.h"

namespace velmor::services {

inline constexpr std::string_view kDiagnosticsBundleFile = "diagnostics_bundle.zip";

struct DiagBundleSources {
  std::vector<std::string> viewer_ids;
  std::vector<std::string> steam_logins;
  std::optional<DynValue> extra;
  // Only an object is exported, and searched for more viewer ids.
  std::optional<DynValue> settings_value;
  std::optional<std::string> home_dir;
  // The per-launch log, when it is kept elsewhere than in "logs" of the runtime folder.
  std::optional<Path> debug_log;
};

// Writes the archive afresh and answers its path. Failing to write it throws OsError.
Path diag_bundle_zip(const Path& bundle_path, const Path& root,
                     const DiagnosticsInventory& inventory, const DiagBundleSources& sources);

// The entries in archive order, before anything is written.
ExportList diag_bundle_entries(const Path& root, const DiagnosticsInventory& inventory,
                               const DiagBundleSources& sources);

// A ZIP archive of the entries in this order, deflated, each dated 1980-01-01 and mode 644.
std::string zip_archive_ordered(const ExportList& entries);

}  // namespace velmor::services
