// The engine data's JSON files as the table builders read them: "<path>: <error>" when one is
// missing, unreadable or no JSON.
#pragma once

#include <optional>
#include <string_view>

#include "core/value/dyn_value.h"
#include "engines/common/outcome.h"
#include "platform/files.h"

namespace velmor::engines {

// UTF-8 text parsed by the strict grammar; why not.
Outcome<DynValue> strict_json_bytes_parse(std::string_view bytes);
// The file read whole and parsed by the strict grammar (no byte-order mark, no NaN, nothing after
// the value); why not, without the path.
Outcome<DynValue> json_file_parse(const Path& path);
// The same, failing with "<path>: <why>" as the table failure.
DynValue folder_json_read(const Path& folder, std::string_view relative);

// The integer of a JSON id: an integer in the signed range, or a trimmed text of an optional sign
// and digits; nothing for anything else.
std::optional<i64> json_id(const DynValue* value);
// A number, or a trimmed text that reads as one; 0.0 for anything else.
double json_number_or_zero(const DynValue* value);

}  // namespace velmor::engines
