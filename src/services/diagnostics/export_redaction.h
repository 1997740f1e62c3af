// What goes into a diagnostics archive: named texts, each masked and anonymised on the way in, and
// never a file that holds sign-in data or the settings file itself.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/value/dyn_value.h"
#include "platform/files.h"
#include "services/diagnostics/anonymiser.h"

namespace velmor::services {

struct ExportEntry {
  // Inside the archive, with '/' between folder and file.
  std::string name;
  std::string text;
};
using ExportList = std::vector<ExportEntry>;

inline constexpr size_t kExportEntryMaxChars = 750'000;

bool export_name_excluded(std::string_view name);
// A name ending in ".json" is masked as JSON when it parses, every other one as text.
void export_add_text(ExportList& list, std::string name, std::string_view text,
                     const AnonymiseOptions& options);
// Leaves the entry out when the file cannot be read.
void export_add_file(ExportList& list, std::string name, const Path& path,
                     const AnonymiseOptions& options);

// Arrays and objects nested more than 256 deep, brackets in strings not counted.
bool json_too_deep(std::string_view text);
// A copy whose members with a sensitive name hold "***", and whose texts are masked for secrets.
DynValue json_secrets_mask(const DynValue& value);
// Adds the viewer ids found under keys that name one.
void viewer_ids_collect(const DynValue& value, std::set<std::string>& ids);

}  // namespace velmor::services
