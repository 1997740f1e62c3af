/*
 * Turns loosely typed schedule JSON into a document with a fixed set of keys, and reads and writes
 * the files that hold it. Normalising works from the inside out: clock times make windows, windows
 * make days, and days join the clamped settings in one object. Unusable input is replaced by a
 * default or dropped rather than refused, so callers need no type checks of their own. Reading is
 * stricter: a damaged file is told apart from an absent one, so that a caller can avoid
 * overwriting it.
 */
#include "activities/schedule/schedule_config.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>

#include "core/files/files.h"
#include "core/json/json.h"
#include "core/text/numbers.h"
#include "core/text/text.h"
#include "core/value/detail_value.h"
#include "core/value/value.h"

namespace velmor::schedule {
namespace {

// A random order names at most this many presets.
constexpr size_t kMostRandomPresets = 10;

// Gives null for a key of anything but an object, so nested lookups can be chained over misshaped
// input without throwing.
const DynValue& member(const DynValue& object, std::string_view key) {
  return object.is_object() ? object[key] : DynValue::null();
}

// float() of the value held to [low, high] and cut to a whole number; the default otherwise.
i64 clamped_minutes(const DynValue& value, double low, double high, i64 fallback) {
  // Only a value that is no finite number takes the fallback; one out of range is moved to the
  // nearest bound. With bounds 1 and 240, 300 gives 240, 0 gives 1 and 12.9 gives 12.
  const auto number = try_float(value);
  if (!number || !std::isfinite(*number)) return fallback;
  return static_cast<i64>(std::trunc(std::clamp(*number, low, high)));
}

DynValue text_or(const DynValue& value, std::string_view fallback) {
  return value.truthy() ? DynValue(py_str(value)) : DynValue(fallback);
}

DynValue random_breaks_of(const DynValue& raw) {
  const i64 len_min = clamped_minutes(member(raw, "len_min"), 1, 240, 15);
  // Each maximum is raised to its minimum, so the ranges are never reversed: a len_min of 60 with
  // no len_max gives 60 for both, not 60 and 45.
  const i64 len_max = std::max(clamped_minutes(member(raw, "len_max"), 1, 240, 45), len_min);
  const i64 count_min = clamped_minutes(member(raw, "count_min"), 0, 24, 2);
  const i64 count_max = std::max(clamped_minutes(member(raw, "count_max"), 0, 24, 5), count_min);
  return DynObject{{"enabled", member(raw, "enabled").truthy()},
                   {"len_min", len_min},
                   {"len_max", len_max},
                   {"count_min", count_min},
                   {"count_max", count_max}};
}

DynValue random_order_of(const DynValue& raw) {
  DynArray names;
  if (const DynArray* items = member(raw, "presets").as_array()) {
    for (const DynValue& item : *items) {
      // The limit counts the names kept, so blank and repeated entries before it use up no place.
      if (names.size() >= kMostRandomPresets) break;
      // Falsy items go before py_str, which would turn a null into the text "None" and keep it as
      // a name.
      if (!item.truthy()) continue;
      const std::string name(py_strip(py_str(item)));
      if (name.empty() || std::find(names.begin(), names.end(), DynValue(name)) != names.end()) {
        continue;
      }
      names.emplace_back(name);
    }
  }
  return DynObject{{"enabled", member(raw, "enabled").truthy()}, {"presets", std::move(names)}};
}

// A day missing from the input becomes off with no windows; the windows of default_week are not
// filled in for it.
DynValue day_of(const DynValue& raw) {
  DynArray windows;
  if (const DynArray* items = member(raw, "windows").as_array()) {
    for (const DynValue& item : *items) {
      if (auto window = schedule_window_normalise(item)) windows.push_back(std::move(*window));
    }
  }
  return DynObject{{"on", member(raw, "on").truthy()}, {"windows", std::move(windows)}};
}

DynValue window(std::string_view start, std::string_view end) {
  return DynObject{{"s", start}, {"e", end}};
}

// Sunday is off yet has a window, so switching the day on is enough to use it. Friday ends at
// 23:59 because that is the latest time schedule_time_normalise can give.
DynValue default_week() {
  const auto day = [](bool on, DynArray windows) {
    return DynValue(DynObject{{"on", on}, {"windows", std::move(windows)}});
  };
  return DynObject{
      {"mon", day(true, {window("20:00", "23:30")})},
      {"tue", day(true, {window("20:00", "23:30")})},
      {"wed", day(true, {window("06:30", "08:00"), window("20:00", "23:30")})},
      {"thu", day(true, {window("20:00", "23:30")})},
      {"fri", day(true, {window("18:00", "23:59")})},
      {"sat", day(true, {window("09:00", "14:00"), window("20:00", "23:30")})},
      {"sun", day(false, {window("10:00", "22:00")})},
  };
}

std::optional<i64> int_of_piece(std::string_view piece) {
  try {
    const i128 number = py_int_parse(piece);
    // The clamp makes the cast from 128 bits lossless. The bounds lie far outside any hour or
    // minute, so the caller's own clamp still decides the result.
    return static_cast<i64>(std::clamp<i128>(number, -100'000, 100'000));
  } catch (const Error&) {
    return std::nullopt;
  }
}

}  // namespace

// The settings that default to on test for the key itself: absent means true, while a key present
// with null or 0 means false. The other switches need only truthiness, since absent and false
// agree for them.
DynValue load_schedule_config(const DynValue& raw) {
  const DynValue& source = raw.is_object() ? raw : DynValue::null();
  DynObject days;
  for (std::string_view key : kWeekdayKeys)
    days.set(key, day_of(member(member(source, "days"), key)));
  return DynObject{
      {"master", member(source, "master").truthy()},
      {"timezone", text_or(member(source, "timezone"), "local")},
      {"long_grind", !source.contains("long_grind") || source["long_grind"].truthy()},
      {"auto_reconnect", !source.contains("auto_reconnect") || source["auto_reconnect"].truthy()},
      {"run_dailies_at_window_start", !source.contains("run_dailies_at_window_start") ||
                                          source["run_dailies_at_window_start"].truthy()},
      {"interrupt_threshold_min",
       clamped_minutes(member(source, "interrupt_threshold_min"), 1, 240, 30)},
      {"interrupt_mid_career", member(source, "interrupt_mid_career").truthy()},
      {"default_preset", text_or(member(source, "default_preset"), "")},
      {"random_order", random_order_of(member(source, "random_order"))},
      {"random_breaks", random_breaks_of(member(source, "random_breaks"))},
      {"days", std::move(days)},
  };
}

DynValue schedule_config_to_json() {
  return DynObject{
      {"master", false},
      {"timezone", "local"},
      {"long_grind", true},
      {"auto_reconnect", true},
      {"run_dailies_at_window_start", true},
      {"random_breaks", DynObject{{"enabled", false},
                                  {"len_min", 15},
                                  {"len_max", 45},
                                  {"count_min", 2},
                                  {"count_max", 5}}},
      {"interrupt_threshold_min", 30},
      {"interrupt_mid_career", false},
      {"default_preset", ""},
      {"random_order", DynObject{{"enabled", false}, {"presets", DynArray{}}}},
      {"days", default_week()},
  };
}

// Pieces after the second are ignored and out-of-range numbers are clamped: 9:5 gives 09:05, 7
// gives 07:00, 25:70 gives 23:59 and 9:5:30 gives 09:05. A piece that is no integer rejects the
// whole value.
std::optional<std::string> schedule_time_normalise(const DynValue& value) {
  const std::string text = py_str(value);
  const std::vector<std::string_view> pieces = split(text, ":");
  const auto hour = int_of_piece(pieces.at(0));
  const auto minute = pieces.size() >= 2 ? int_of_piece(pieces[1]) : std::optional<i64>(0);
  if (!hour || !minute) return std::nullopt;
  return fmt::format("{:02}:{:02}", std::clamp<i64>(*hour, 0, 23), std::clamp<i64>(*minute, 0, 59));
}

// Start and end are not compared, so 22:00 to 06:00 passes as it stands. A window without a preset
// gets the name "Default", which ScheduleHost::scheduled_start takes as no choice of its own.
std::optional<DynValue> schedule_window_normalise(const DynValue& item) {
  if (!item.is_object()) return std::nullopt;
  const auto start = schedule_time_normalise(item["s"]);
  if (!start) return std::nullopt;
  const auto end = schedule_time_normalise(item["e"]);
  if (!end) return std::nullopt;
  return DynValue(
      DynObject{{"s", *start}, {"e", *end}, {"preset", text_or(item["preset"], "Default")}});
}

JsonFileRead schedule_json_file_read(const std::filesystem::path& path, bool report,
                                     const SleepFor& sleep) {
  constexpr int kMoreReads = 5;
  constexpr double kFirstDelay = 0.02;
  constexpr double kLongestDelay = 0.2;
  const auto refuse = [&](std::string_view state) -> JsonFileRead {
    if (!report) return std::monostate{};
    return FileReadError{fmt::format("{} is {} - left untouched", path.filename().string(), state)};
  };
  std::optional<std::string> text;
  double delay = kFirstDelay;
  // Up to six reads, with waits of 0.02, 0.04, 0.08, 0.16 and 0.2 seconds between them, so a file
  // that is briefly locked costs half a second at most in requested sleep.
  for (int read = 0; read <= kMoreReads && !text; ++read) {
    try {
      text = read_text_file(path, Bom::Strip);
    } catch (const OsError& error) {
      // An absent file ends the loop at once; other I/O errors fall through to the next attempt.
      if (error.not_found()) return std::monostate{};
    } catch (const Error& error) {
      if (error.kind() == "UnicodeDecodeError") return refuse("unreadable (UnicodeDecodeError)");
    }
    if (!text && read < kMoreReads) {
      sleep(delay);
      delay = std::min(delay * 2, kLongestDelay);
    }
  }
  if (!text) return refuse("unreadable");
  try {
    // Parsing is not retried: text that was read but does not parse counts as corrupt straight
    // away.
    return py_json_load(py_json_loads(*text));
  } catch (const Error&) {
    return refuse("corrupt");
  }
}

void schedule_file_write(const std::filesystem::path& path, const DynValue& value) {
  // The text is complete before the write begins, so a value that cannot be dumped leaves the
  // existing file as it was.
  write_file_atomic(path, json_dumps(value, kJsonIndented));
}

}  // namespace velmor::schedule
