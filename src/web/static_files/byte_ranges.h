// The Range header.
#pragma once

#include <string_view>
#include <vector>

#include "platform/types.h"

namespace velmor::web {

struct ByteSpan {
  size_t start = 0;
  size_t end = 0;  // Just past the last byte.
};

// The spans asked of a file of `size` bytes: in order, and merged where they touch. None when the
// header asks for so many that it is ignored. Throws the Refusal 400 or 416.
std::vector<ByteSpan> byte_ranges_read(std::string_view header, size_t size);

}  // namespace velmor::web
