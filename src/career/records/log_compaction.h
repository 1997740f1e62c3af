// Shrinking a career log file. The reply that finishes a career lists every veteran of the account,
// and only the career's own trainee is worth keeping.
#pragma once

#include <optional>

#include "core/value/dyn_value.h"
#include "platform/files.h"

namespace velmor::career {

struct FinishResult {
  i64 score = 0;
  DynValue rank;

  bool operator==(const FinishResult&) const = default;
};

// The score and rank that a career log reports; nothing for a career that did not finish. Throws
// when the log is malformed.
std::optional<FinishResult> finish_common_read(const DynValue& document);

// All zero when the file was left as it was. The sizes count characters.
struct CompactionStats {
  size_t rows_dropped = 0;
  size_t bytes_before = 0;
  size_t bytes_after = 0;
};

// Cuts the roster of each finish reply down to one row and rewrites the file as compact JSON. The
// file is left alone when it is newer than `now`, has nothing to cut, or would report another
// result afterwards. Throws when it cannot be read or is malformed.
CompactionStats career_log_compact(const Path& path, double now);

}  // namespace velmor::career
