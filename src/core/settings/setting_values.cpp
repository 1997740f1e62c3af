#include "core/settings/setting_values.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/ranges.h"
#include "core/settings/settings_store.h"
#include "core/time/date_time.h"
#include "core/value/detail_value.h"
#include "core/value/value.h"

namespace velmor {
namespace {

constexpr i64 kLowestPort = 1024;
constexpr i64 kHighestPort = 65535;
constexpr i64 kFirstScenarioId = 1;
constexpr i64 kLastScenarioId = 5;
constexpr i64 kDefaultAutoDeleteMax = 5;
constexpr double kMinutesInADay = 1440;
constexpr std::string_view kNoTime = "—";

bool is_nonfinite(const DetailValue& detail) {
  return detail.kind == DetailValue::Kind::Float && !std::isfinite(detail.number);
}

DynValue big_number_value(std::string_view digits) {
  u64 exact = 0;
  const auto [end, fault] = std::from_chars(digits.begin(), digits.end(), exact);
  if (fault == std::errc() && end == digits.end()) return exact;
  return try_parse_float(digits);
}

// A switch is not a number, though it converts to one.
std::optional<double> finite_number(const DynValue& value) {
  const auto number = value.is_bool() ? std::nullopt : try_float(value);
  return number && std::isfinite(*number) ? number : std::nullopt;
}

std::optional<i64> exact_whole_number(const DynValue& value) {
  const auto number = value.is_bool() ? std::nullopt : try_int(value);
  if (!number) return std::nullopt;
  const bool exact = value.is_string() ? py_strip(value.text()) == std::to_string(*number)
                                       : value == DynValue(*number);
  return exact ? number : std::nullopt;
}

}  // namespace

DynValue detail_to_settings_value(const DetailValue& detail) {
  switch (detail.kind) {
    case DetailValue::Kind::NumberText: return big_number_value(detail.text);
    case DetailValue::Kind::Array: {
      DynArray items;
      items.reserve(detail.items.size());
      for (const auto& item : detail.items) items.push_back(detail_to_settings_value(item));
      return items;
    }
    case DetailValue::Kind::Object: {
      DynObject members;
      for (const auto& [key, value] : detail.members) {
        members.set(key, detail_to_settings_value(value));
      }
      return members;
    }
    default: return detail_to_value(detail);
  }
}

DetailValue detail_sanitize(DetailValue detail) {
  std::erase_if(detail.items, is_nonfinite);
  std::erase_if(detail.members, [](const auto& member) { return is_nonfinite(member.value); });
  for (auto& item : detail.items) item = detail_sanitize(std::move(item));
  for (auto& member : detail.members) member.value = detail_sanitize(std::move(member.value));
  return detail;
}

bool value_equals(const DynValue& a, const DynValue& b) {
  if (a.kind() != b.kind() || a.size() != b.size()) return false;
  if (a.is_array()) return std::ranges::equal(a.items(), b.items(), value_equals);
  if (!a.is_object()) return a == b;
  return std::ranges::all_of(a.members(), [&](const DynEntry& member) {
    const DynValue* other = b.find(member.key);
    return other && value_equals(member.value, *other);
  });
}

bool stored_flag(const DynValue& value, bool fallback) {
  if (value.is_null()) return fallback;
  if (!value.is_string()) return value.truthy();
  return !is_one_of(to_lower(py_strip(value.text())), "0", "no", "off", "false");
}

std::optional<int> dashboard_port_parse(const DynValue& value) {
  const auto port = exact_whole_number(value);
  if (!port || *port < kLowestPort || *port > kHighestPort) return std::nullopt;
  return static_cast<int>(*port);
}

bool is_scenario_id(i64 id) { return id >= kFirstScenarioId && id <= kLastScenarioId; }

i64 current_scenario_id(SettingsStore& store) {
  const SettingsSnapshot settings = store.snapshot();
  if (const i64 id = try_int((*settings)["scenario_id"]).value_or(0); is_scenario_id(id)) return id;

  const i64 last = try_int((*settings)["last_run_request"]["scenario_id"]).value_or(0);
  const i64 id = is_scenario_id(last) ? last : kFirstScenarioId;
  store.set("scenario_id", id);
  store.save();
  return id;
}

i64 auto_delete_max_read(const DynValue& value) {
  const i128 count = attempt([&] { return py_int_wide(value); }).value_or(0);
  if (count == 0) return kDefaultAutoDeleteMax;
  return static_cast<i64>(std::clamp<i128>(count, 1, kAutoDeleteMaxLimit));
}

bool parent_rule_is_relaxed(const DynValue& value) {
  return !equals_ignoring_ascii_case(str_trim(value.text()), "strict");
}

double human_break_minutes(const DynValue& settings, std::string_view key, double fallback) {
  const auto stored = finite_number(settings[key]);
  const double minutes = stored && *stored >= 0 ? *stored : fallback;
  const bool capped = is_one_of(key, "human_break_min_min", "human_break_max_min");
  return capped ? std::min(minutes, kMinutesInADay) : minutes;
}

std::vector<std::string> number_range_problem(const DynValue& value, double low, double high,
                                              std::string_view name, std::string_view suffix) {
  if (const auto number = finite_number(value); number && *number >= low && *number <= high) {
    return {};
  }
  return {fmt::format("{} must be a number from {} to {}{}.", name, py_float_repr(low),
                      py_float_repr(high), suffix)};
}

std::string seconds_hms_text(const DynValue& seconds) {
  const double number = try_float(seconds).value_or(0);
  const i64 whole = std::isnan(number) ? 0 : py_int_to_i64(py_int_from_float(number));
  const i64 shown = std::max<i64>(whole, 0);
  return fmt::format("{:02}:{:02}:{:02}", shown / 3600, shown / 60 % 60, shown % 60);
}

std::string timestamp_local_text(const DynValue& instant) {
  const auto seconds = instant.truthy() ? try_float(instant) : std::nullopt;
  if (!seconds || std::isnan(*seconds)) return std::string(kNoTime);
  if (std::abs(*seconds) >= 0x1p63) {
    throw overflow_error("timestamp out of range for platform time_t");
  }
  const std::string text = strftime_format(std::floor(*seconds));
  return text.empty() ? std::string(kNoTime) : text;
}

}  // namespace velmor
