// The version of the program.
#pragma once

#include <string_view>

namespace velmor {

inline constexpr std::string_view kProgramVersion = "5.7.3";

}  // namespace velmor
