/*
 * Converts the old single schedule into a weekly document and saves it. legacy_schedule_migrate
 * first checks that there is an old value and no configuration file, then fills a fresh document,
 * giving the same window to each chosen weekday. The old value is read completely before the save,
 * so an error while reading it is logged and leaves nothing written. The helpers replace many
 * unusable times and counts with defaults, so that these don't stop the migration.
 */
#include "activities/schedule/legacy_migration.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <limits>
#include <set>
#include <system_error>
#include <vector>

#include "activities/schedule/schedule_config.h"
#include "core/text/numbers.h"
#include "core/text/text.h"
#include "core/value/value.h"

namespace velmor::schedule {
namespace {

constexpr i64 kDefaultStart = 540;   // 09:00
constexpr i64 kDefaultLength = 480;  // eight hours
constexpr i64 kMinutesPerCareer = 30;
constexpr i64 kLastMinute = 1439;

std::string day_key_of_text(const DynValue& item) {
  std::string text(py_strip(py_str(item)));
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Three letters are enough to match a key, so "Monday" and " MON " both become "mon".
  return text.substr(0, 3);
}

std::optional<std::string> day_key_of(const DynValue& item) {
  // Numbers are tried before text. Negative ones count from the end of the week: -1 gives (-1 + 7)
  // % 7 = 6, the last key. A number outside -7 to 6 goes on to the text test.
  if (const auto number = attempt([&] { return py_int(item); });
      number && *number >= -7 && *number <= 6) {
    return std::string(kWeekdayKeys[static_cast<size_t>((*number + 7) % 7)]);
  }
  std::string key = day_key_of_text(item);
  if (std::find(kWeekdayKeys.begin(), kWeekdayKeys.end(), key) != kWeekdayKeys.end()) return key;
  return std::nullopt;
}

i128 saturated_int(std::string_view text) {
  try {
    return py_int_parse(text);
  } catch (const Error& error) {
    // Only an overflow is turned into a limit, with the sign read from the text; other parse
    // errors go on to start_minutes, which answers with the default start.
    if (error.kind() == "OverflowError")
      return text.find('-') != std::string_view::npos ? std::numeric_limits<i64>::min()
                                                      : std::numeric_limits<i64>::max();
    throw;
  }
}

i64 start_minutes(const DynValue& time) {
  const std::string text = py_str_or(time, "09:00");
  const std::vector<std::string_view> pieces = split(text, ":");
  // A time without a colon is not read as hours but replaced by 09:00. "7:45" gives 465, and
  // "25:00" is held at 1439, which is 23:59.
  if (pieces.size() < 2) return kDefaultStart;
  try {
    const i128 hours = std::clamp<i128>(saturated_int(pieces[0]), std::numeric_limits<i64>::min(),
                                        std::numeric_limits<i64>::max());
    const i128 minutes = std::clamp<i128>(saturated_int(pieces[1]), std::numeric_limits<i64>::min(),
                                          std::numeric_limits<i64>::max());
    return static_cast<i64>(std::clamp<i128>(hours * 60 + minutes, 0, kLastMinute));
  } catch (const Error&) {
    return kDefaultStart;
  }
}

i64 length_minutes(const DynValue& runs) {
  if (!runs.truthy()) return kDefaultLength;
  i128 count = 0;
  try {
    count = py_int_wide(runs);
  } catch (const Error& error) {
    // A count that is no number at all is rethrown and ends the migration in the caller's catch,
    // unlike a missing, zero or negative count, which gives the default 480 minutes. Three careers
    // give 90.
    if (error.kind() != "OverflowError") throw;
    count = std::numeric_limits<i64>::max();
  }
  if (count < 1) return kDefaultLength;
  return static_cast<i64>(
      std::min<i128>(count * kMinutesPerCareer, std::numeric_limits<i64>::max()));
}

std::string clock_text(i64 minutes) {
  return fmt::format("{:02}:{:02}", minutes / 60, minutes % 60);
}

std::string windows_line(const DynValue& doc) {
  std::vector<std::string> windows;
  for (std::string_view key : kWeekdayKeys) {
    const DynValue& day = doc["days"][key];
    if (!day["on"].truthy() || !day["windows"].is_array()) continue;
    for (const DynValue& window : day["windows"].items()) {
      windows.push_back(fmt::format("{} {}-{}", key, py_str(window["s"]), py_str(window["e"])));
    }
  }
  return windows.empty() ? "none" : fmt::format("{}", fmt::join(windows, ", "));
}

bool definitely_absent(const std::filesystem::path& path) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  // Only a clear "not found" counts as absent. If the status can't be read, for example for lack
  // of permission, the type differs and the file is treated as present, so the migration doesn't
  // write over it.
  return status.type() == std::filesystem::file_type::not_found;
}

}  // namespace

std::optional<DynValue> legacy_schedule_migrate(ScheduleHost& host) {
  const std::optional<DynValue> value = host.environment.legacy_schedule_value
                                            ? host.environment.legacy_schedule_value()
                                            : std::nullopt;
  if (!value || !value->truthy()) return std::nullopt;
  if (!definitely_absent(host.store.config_path())) return std::nullopt;

  DynValue doc = schedule_config_to_json();
  try {
    DynValue old = py_dict_from(*value);
    std::set<std::string> chosen;
    for (const DynValue& item :
         py_list(old["days"].truthy() ? old["days"] : DynValue(DynArray{}))) {
      if (auto key = day_key_of(item)) chosen.insert(*key);
    }
    doc.set("master", old["enabled"].truthy());
    // A missing run_dailies counts as on; a falsy value that is present turns it off.
    doc.set("run_dailies_at_window_start",
            !old.contains("run_dailies") || old["run_dailies"].truthy());
    if (old["preset"].truthy()) doc.set("default_preset", py_str(old["preset"]));
    const i64 start = start_minutes(old["time"]);
    const i64 end = std::min(
        start + std::max(length_minutes(old["career_runs"]), kMinutesPerCareer), kLastMinute);
    const DynValue preset = old["preset"].truthy() ? old["preset"] : DynValue("");
    DynObject days;
    // Each weekday key gets an entry. Days that were not chosen are written as off with an empty
    // window list.
    for (std::string_view key : kWeekdayKeys) {
      const bool on = chosen.contains(std::string(key));
      DynArray windows;
      if (on)
        windows.emplace_back(
            DynObject{{"s", clock_text(start)}, {"e", clock_text(end)}, {"preset", preset}});
      days.set(key, DynObject{{"on", on}, {"windows", std::move(windows)}});
    }
    doc.set("days", std::move(days));
  } catch (const Error& error) {
    host.log.warning("legacy schedule migration failed: " + error.message());
    return std::nullopt;
  }
  // Stands outside the try block, so an error thrown while saving reaches the caller and is not
  // logged as a failed migration. The log line and the return value use the document the save
  // hands back, not doc.
  DynValue norm = schedule_config_save_locked(host.store, load_schedule_config(doc), false);
  host.log.info(fmt::format(
      "Legacy schedule migrated to weekly windows: armed={}, dailies at window start={}, default "
      "preset={}, windows=[{}]",
      py_str(norm["master"]), py_str(norm["run_dailies_at_window_start"]),
      py_repr(norm["default_preset"]), windows_line(norm)));
  return norm;
}

}  // namespace velmor::schedule
