// The pieces that a report embed is made of: field objects, long lists spread over several fields
// within the chat service's limits, and readers of report values that never fail.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::services {

// The chat service refuses a field value longer than this, counted in characters.
inline constexpr size_t kFieldValueLimit = 1024;

// {"name", "value", "inline"}, in that order.
DynValue embed_field(std::string_view name, std::string value, bool inline_field);

// The lines joined with `separator`, a field of at most kFieldValueLimit characters each, up to six
// fields named "<title> (i/n)" when there is more than one. Blank lines are left out; a line never
// splits, and what does not fit in six fields is dropped.
DynArray embed_fields_chunked(std::string_view title, const std::vector<std::string>& lines,
                              std::string_view separator);

// int(value) for a truthy value that converts; 0 otherwise.
i128 int_of_truthy_or_zero(const DynValue& value) noexcept;
// str() of the member when it is there, null included; "?" when it is missing.
std::string text_of_key_or_question(const DynValue& map, std::string_view key);
// A copy of the member when it is truthy, else the fallback.
DynValue json_get_or(const DynValue& map, std::string_view key, DynValue fallback);
// str() of each item of list(member), those blank when stripped left out; empty for a falsy member.
// Throws list()'s TypeError.
std::vector<std::string> nonblank_texts_of_key(const DynValue& map, std::string_view key);

// 1234567 as "1,234,567", for the whole range of a script-language integer.
std::string format_thousands(i128 number);
// The decimal text of a wide integer.
std::string wide_int_text(i128 number);

}  // namespace velmor::services
