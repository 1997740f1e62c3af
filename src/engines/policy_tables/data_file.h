// The engine data's JSON files as the table builders read them: "<path>: <error>" when one is
// missing, unreadable or no JSON.
#pragma once

#include <string_view>

#include "core/value/dyn_value.h"
#include "platform/files.h"

namespace velmor::engines {

// Throws the table failure; only for the builders of this folder.
DynValue folder_json_read(const Path& folder, std::string_view relative);

// The integer of a JSON id: an integer in the signed range, or a trimmed text of an optional sign
// and digits; nothing for anything else.
std::optional<i64> json_id(const DynValue* value);
// A number, or a trimmed text that reads as one; 0.0 for anything else.
double json_number_or_zero(const DynValue* value);

}  // namespace velmor::engines
