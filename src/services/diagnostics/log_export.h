// The debug log and its kept older copies as one text to share for support, with folders,
// account identifiers, Steam logins and secrets replaced by fixed tokens.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/files.h"

namespace velmor::services {

// Numbered copies first, the highest number first; then the other names.
std::vector<std::string> export_log_order(std::vector<std::string> names);

// (0, -n) for a name ending in ".n", (1, 0) for any other.
struct RotationKey {
  int numbered = 1;
  // Compared only among numbered names; nothing when the number is too large to read.
  std::optional<i128> negated;
  bool operator<(const RotationKey& other) const;
};
RotationKey rotation_suffix_key(std::string_view name);

struct LogExportInputs {
  std::optional<Path> debug_log;
  std::string version;
  // The program's own folder, shown as "%VELMOR%".
  std::string app_root;
  std::optional<std::string> home_dir;
  std::vector<std::string> viewer_ids;
  std::vector<std::string> steam_logins;
};

struct LogExport {
  std::string file_name;
  std::string text;
};

LogExport log_export_build(const LogExportInputs& inputs, double now);

}  // namespace velmor::services
