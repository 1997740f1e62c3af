// The strictest reading of an id or a count in a stored document.
#pragma once

#include "core/text/numbers.h"
#include "core/text/text.h"
#include "core/value/dyn_value.h"

namespace velmor {

// An integer, or a text of plain digits with an optional sign and white space around them. A float
// or a bool is none.
inline std::optional<i64> whole_number_of(const DynValue& value) {
  return value.is_string() ? parse_plain_int(str_trim(value.text())) : value.as_int();
}

}  // namespace velmor
