// Following the debug log while the program writes it. Nothing here fails or keeps state: a
// reader's place is the cursor that it sends back.
#pragma once

#include <optional>

#include "core/value/dyn_value.h"
#include "platform/files.h"

namespace velmor::services {

// {"lines": [...], "path": ...} with the last 1 to 2000 lines. The path is absent when the debug
// log could not be set up.
DynValue log_tail(const std::optional<Path>& log, i64 lines);

struct LogPageQuery {
  // The offset to go on from. Without one, or beyond the end of a log that was replaced, the page
  // holds the last `back` lines.
  i64 cursor = -1;
  // The number of the page's first record.
  i64 seq = 0;
  i64 limit = 1200;
  i64 back = 1500;
};

// {"records": [...], "cursor": ..., "size": ..., "rotated": ..., "more": ..., "path": ..., "ok":
// ...}
DynValue log_page(const std::optional<Path>& log, const LogPageQuery& query);

}  // namespace velmor::services
