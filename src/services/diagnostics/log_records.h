// The debug log as the dashboard shows it: records with a level, a category and the turn, result
// code or endpoint that their message names.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "core/value/dyn_value.h"
#include "services/diagnostics/log_lines.h"

namespace velmor::services {

struct LogClass {
  std::string_view category;
  // "recovered" or "retry", for a message that tells of either.
  std::optional<std::string_view> flow;
};

LogClass log_record_classify(std::string_view module, std::string_view message);

// One record for each line in the log's layout, numbered from `first_index`. Any other line is a
// detail of the record before it.
DynArray log_line_parse(const std::vector<LineSlice>& lines, u64 first_index);

}  // namespace velmor::services
