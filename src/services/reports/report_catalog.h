// The names and race facts that a career report looks up: skill and support card names by id, and
// the G1 races and saddles. Read from the data folder, and kept once every table was found.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/files.h"
#include "services/reports/section_texts.h"

namespace velmor::services {

struct ReportCatalog {
  NameTableOrError skill_names;
  NameTableOrError card_names;
  IntSet g1_program_ids;
  IntSet g1_saddle_ids;

  // Whether every table was found, so that reading the files again would tell nothing new.
  bool complete() const;
};

// Reads the four files below `base`'s data folder; what is missing or unreadable stays empty.
ReportCatalog report_catalog_read(const Path& base);

// Safe to use from any thread.
class ReportCatalogCache {
 public:
  // Nothing without a base folder. Until a complete catalogue was read, each call reads the files.
  std::shared_ptr<const ReportCatalog> get(const std::optional<Path>& base);

 private:
  std::mutex mutex_;
  std::shared_ptr<const ReportCatalog> kept_;
};

// Names by id from {"<id>": {"name"} or "<name>"}, or from a list of rows with `id_key` and
// `name_key`. Throws list()'s error, or AttributeError for a row that is no object.
NameTable name_table_build(const std::optional<DynValue>& value, std::string_view id_key = {},
                           std::string_view name_key = {});

// The parsed file, or nothing when it is missing, unreadable or no JSON.
std::optional<DynValue> read_json_file_or_none(const Path& file);

// A copy of the state's "career_summary", or an empty object when it is falsy. Throws
// AttributeError for a value that is no object.
DynObject career_summary_read(const DynValue& state);
// A copy of an object, or an empty one for a falsy value; AttributeError for anything else.
DynObject dict_or_empty(const DynValue& value);

}  // namespace velmor::services
