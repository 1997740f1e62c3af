// The run windows of one weekday as minutes after midnight, read with the rules the
// configuration is written in, ordered and without the unusable ones.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "core/value/dyn_value.h"
#include "platform/types.h"

namespace velmor::schedule {

struct DayWindow {
  i64 start = 0;  // Minutes after midnight, 0 to 1440, always below end.
  i64 end = 0;
  DynValue start_value;  // The raw "s" and "e", for the window's texts.
  DynValue end_value;
};

// Throws AttributeError or TypeError when a container has the wrong type.
std::vector<DayWindow> day_windows(const DynValue& config, std::string_view day_key);
// 0 to 1440; nothing when the value reads as no clock time.
std::optional<i64> clock_minutes(const DynValue& value);
// The get rule: a falsy value is an empty object, an object itself, anything else an
// AttributeError.
DynValue as_get_container(const DynValue& value);

}  // namespace velmor::schedule
