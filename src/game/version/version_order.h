// Game versions as texts, and their order.
#pragma once

#include <string_view>
#include <vector>

#include "platform/types.h"

namespace velmor::game {

// The digits of each dotted part as a number, 0 where there are none. Keys compare as versions do:
// 1.9.9 < 1.10 < 1.10.0.
std::vector<i64> version_key(std::string_view version);
bool version_newer(std::string_view a, std::string_view b);

// Two to four numbers; exactly three.
bool is_version(std::string_view text);
bool is_three_part_version(std::string_view text);

}  // namespace velmor::game
