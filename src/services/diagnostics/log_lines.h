// Cutting the bytes of a log into lines that remember where they end, so that a reader can go on
// from there.
#pragma once

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace velmor::services {

struct LineSlice {
  // Valid UTF-8, without the line end.
  std::string text;
  // Where the next line begins in the file.
  u64 end_offset = 0;
};

// A line ends at LF, CR LF or a lone CR. `base` is the offset of the bytes in their file.
std::vector<LineSlice> split_lines_with_offsets(
    std::string_view bytes, u64 base = 0, size_t max_lines = std::numeric_limits<size_t>::max());

// The last `count` of those lines, without cutting up the others.
std::vector<LineSlice> last_lines(std::string_view bytes, size_t count);

}  // namespace velmor::services
