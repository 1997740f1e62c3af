// The bad conditions of a trainee, and which of them a preset wants cured at once.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/value/dyn_value.h"

namespace velmor::career {

inline constexpr i64 kSlowMetabolism = 4;

// The name of an id of chara_effect_id_array; empty for an id that we don't know.
std::string_view condition_name(i64 effect_id);
// The id of a condition whose name is given in any letter case.
std::optional<i64> condition_id_of(std::string_view name);

// The name of an id of chara_effect_id_array, when that is a bad condition.
std::optional<std::string_view> bad_condition_name(i64 effect_id);

// A name reduced to its letters and digits in lower case, so that spellings compare equal. Nothing
// for an empty name, or a placeholder in parentheses.
std::optional<std::string> condition_key(std::string_view name);

// Whether the trainee has one of the preset's "cure_asap_conditions".
bool cure_condition_check(const DynValue& chara_info, const DynValue& preset);

// The same question as MANT asks it: whatever is malformed names no condition.
bool cure_condition_check_lenient(const DynValue& chara_info, const DynValue& preset);

}  // namespace velmor::career
