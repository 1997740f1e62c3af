// How the loop planner words sparks and the skill-sparks ladder, the same on every screen and in
// every log line.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

namespace velmor::roster {

// "skill:Corner Recovery" is "Corner Recovery", "blue:speed" is "Speed".
std::string spark_key_label(std::string_view key);
// "Corner Recovery (skill 2 of 3)"
std::string ladder_rung_title(const std::vector<std::string>& targets, size_t index);
std::string spark_labels_joined(const std::vector<std::string>& keys);
// "1 time", "2 times"
std::string times_text(u64 count);
// "her last veteran #12 did not get Corner Recovery (2 misses in a row)"
std::string ladder_retry_reason(i64 veteran, bool found, const std::vector<std::string>& missing,
                                u64 misses);
// The first character in its upper-case form, which may be longer.
std::string capitalize_first(std::string_view text);
// "A" for slot 0; every slot from 25 on is "Z".
std::string slot_letter(u64 slot);

}  // namespace velmor::roster
