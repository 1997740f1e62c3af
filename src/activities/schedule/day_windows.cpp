/*
 * Reads one weekday's windows out of the loosely typed schedule configuration. day_windows walks
 * from days to the day and its windows, has clock_minutes convert both ends of each, and sorts
 * what is usable. Wrong container types throw, while a bad single window is just skipped.
 */
#include "activities/schedule/day_windows.h"

#include <algorithm>
#include <string>
#include <tuple>

#include "core/error.h"
#include "core/text/numbers.h"
#include "core/text/text.h"
#include "core/value/value.h"

namespace velmor::schedule {
namespace {

constexpr i64 kMinutesPerDay = 1440;

std::optional<i128> int_of(std::string_view piece) {
  try {
    return py_int_parse(piece);
  } catch (const Error&) {
    return std::nullopt;
  }
}

// Minutes of hours far beyond a day still order right: they are held before they are summed.
i128 bounded(i128 number) { return std::clamp<i128>(number, -(i128(1) << 100), i128(1) << 100); }

}  // namespace

std::optional<i64> clock_minutes(const DynValue& value) {
  const std::string text = py_str(value);
  const std::vector<std::string_view> parts = split(text, ":");
  const auto hours = int_of(parts.at(0));
  // Without a colon the minutes are 0, so "9" gives 540, and parts after the second are ignored.
  // "25:00" sums to 1500 and is held at 1440.
  const auto minutes = parts.size() >= 2 ? int_of(parts[1]) : std::optional<i128>(0);
  if (!hours || !minutes) return std::nullopt;
  const i128 total = bounded(*hours) * 60 + bounded(*minutes);
  return static_cast<i64>(std::clamp<i128>(total, 0, kMinutesPerDay));
}

DynValue as_get_container(const DynValue& value) {
  if (!value.truthy()) return DynObject{};
  if (value.is_object()) return value;
  throw py_attribute_error(value, "get");
}

std::vector<DayWindow> day_windows(const DynValue& config, std::string_view day_key) {
  if (!config.is_object()) throw py_attribute_error(config, "get");
  const DynValue days = as_get_container(config["days"]);
  const DynValue day = as_get_container(days[day_key]);
  if (!day["on"].truthy()) return {};
  const DynValue& windows = day["windows"];
  // True or a nonzero number throws as not iterable; false and zero mean no windows.
  if (windows.is_bool() || windows.is_number()) {
    if (windows.truthy()) throw py_not_iterable_error(windows);
    return {};
  }
  std::vector<DayWindow> found;
  if (!windows.is_array()) return found;
  for (const DynValue& item : windows.items()) {
    if (!item.is_object()) continue;
    const auto start = clock_minutes(item["s"]);
    const auto end = clock_minutes(item["e"]);
    // The end must lie after the start, so 22:00 to 02:00 is dropped, not carried into the next
    // day.
    if (start && end && *start < *end) found.push_back({*start, *end, item["s"], item["e"]});
  }
  std::stable_sort(found.begin(), found.end(), [](const DayWindow& a, const DayWindow& b) {
    // The raw texts break ties between equal times, such as "9:00" and "09:00", so their order
    // doesn't depend on the configuration's.
    return std::tuple(a.start, a.end, py_str(a.start_value), py_str(a.end_value)) <
           std::tuple(b.start, b.end, py_str(b.start_value), py_str(b.end_value));
  });
  return found;
}

}  // namespace velmor::schedule
