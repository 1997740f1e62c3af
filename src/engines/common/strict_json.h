// JSON read to the letter of the standard: no byte-order mark, no NaN or Infinity, nothing but
// white space after the value. The engines' files and pack headers are written by programs, so
// anything else means damage.
#pragma once

#include <string_view>

#include "core/value/detail_value.h"
#include "engines/common/outcome.h"

namespace velmor::engines {

// Fails with "<what> at line <line> column <column>".
Outcome<DetailValue> strict_json_parse(std::string_view text);

}  // namespace velmor::engines
