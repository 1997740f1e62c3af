/*
 * Reads the turn, the end of a career and loosely typed integers out of a reply.
 */
#include "career/state/reply_readers.h"

#include <cmath>
#include <limits>

#include "core/value/value.h"

namespace velmor::career {

i64 chara_info_turn(const DynValue& data) {
  return py_int_or_zero(data.get("chara_info").get("turn"));
}

bool career_is_finished(const DynValue& data) {
  // The presence of the key is enough, whatever it holds. A state of `kGoalFailedState` alone does
  // not count as finished.
  return data.contains("single_mode_finish_common") ||
         data.get("chara_info").get("state") == kCareerCompleteState;
}

std::optional<i64> json_value_as_int_decide(const DynValue& value) {
  if (const auto flag = value.as_bool()) return *flag ? 1 : 0;
  // An integer that as_int cannot give becomes the largest i64 rather than nothing.
  if (value.is_int()) return value.as_int().value_or(std::numeric_limits<i64>::max());
  if (value.is_float()) return saturating_int(*value.as_number());
  return parse_plain_int(str_trim(value.text()));
}

i64 int_field_lenient(const DynValue& object, std::string_view key) {
  return json_value_as_int_decide(object[key]).value_or(0);
}

std::optional<i64> json_int(const DynValue& value) {
  // Just under 2^63, about 9.22e18, because casting a double beyond the range of i64 is undefined.
  // Within it, -3.7 gives -3.
  constexpr double kLargestWhole = 9.2e18;
  if (!value.is_float()) return value.as_int();
  const double number = *value.as_number();
  if (std::abs(number) >= kLargestWhole) return std::nullopt;
  return static_cast<i64>(number);
}

}  // namespace velmor::career
