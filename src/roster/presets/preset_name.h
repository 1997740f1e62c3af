// A preset's name doubles as the stem of its file name. These rules keep the two in step.
#pragma once

#include <string>
#include <string_view>

namespace velmor::roster {

// The name without what a file name cannot hold, with single spaces and no trailing dot; "preset"
// when nothing is left.
std::string preset_safe_name(std::string_view name);

// Equal for two names that lead to the same file, also where the system ignores letter case.
std::string preset_file_key(std::string_view name);

// Whether two different names lead to the same file.
bool preset_name_conflicts(std::string_view existing_name, std::string_view new_name);

// The refusal of a name that another preset already holds; `quoted_name` is that preset's name as
// the script language quotes it.
std::string preset_name_taken_text(std::string_view quoted_name);

}  // namespace velmor::roster
