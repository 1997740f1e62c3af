// Reading stored settings, which may have been edited by hand, and the texts in which the dashboard
// shows values.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor {

class SettingsStore;
struct DetailValue;

// As detail_to_value, but integers stay exact up to 2^64 - 1.
DynValue detail_to_settings_value(const DetailValue& detail);
// Without the items and members that are NaN or infinite.
DetailValue detail_sanitize(DetailValue detail);

// Equality that, unlike ==, tells 1 from 1.0 and from true.
bool value_equals(const DynValue& a, const DynValue& b);

// A switch: null gives the fallback, and the texts "0", "no", "off" and "false" count as off.
bool stored_flag(const DynValue& value, bool fallback);

// A whole number from 1024 to 65535, also as a float or as its plain decimal text.
std::optional<int> dashboard_port_parse(const DynValue& value);

// The scenario of the next career, 1 to 5. When none is stored, that of the last run (or else the
// first) is taken and saved.
i64 current_scenario_id(SettingsStore& store);
bool is_scenario_id(i64 id);

// How many veterans may be deleted at one time, from "veterans_auto_delete_max".
inline constexpr i64 kAutoDeleteMaxLimit = 200;
i64 auto_delete_max_read(const DynValue& value);
// True for any "veterans_parent_rule" but "strict".
bool parent_rule_is_relaxed(const DynValue& value);

// The minutes under "human_break_min_min" or "human_break_max_min", at most a day.
double human_break_minutes(const DynValue& settings, std::string_view key, double fallback);

// Empty when the value is in range; else "<name> must be a number from <low> to <high><suffix>.".
std::vector<std::string> number_range_problem(const DynValue& value, double low, double high,
                                              std::string_view name, std::string_view suffix = {});

// "01:02:05"; the hours may pass 99.
std::string seconds_hms_text(const DynValue& seconds);
// "%Y-%m-%d %H:%M:%S" in local time, or a dash for no time.
std::string timestamp_local_text(const DynValue& instant);

}  // namespace velmor
