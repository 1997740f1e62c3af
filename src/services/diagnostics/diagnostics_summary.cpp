/*
 * Renders a loosely typed diagnostics record as a plain-text report with a headed section for each
 * area. diag_inventory owns a vector of lines and passes it to the add_ helpers in report order,
 * so the order of the calls is the layout. The helpers reach their sections through member, which
 * turns a section of the wrong type into an empty object. Values become text through the
 * formatting helpers, where "?" or "0" stands in for something unusable. The lines are joined and
 * anonymised in one go at the end.
 */
#include <algorithm>
#include <cmath>

#include "core/text/numbers.h"
#include "core/value/value.h"
#include "data/files/file_names.h"
#include "services/diagnostics/anonymiser.h"
#include "services/diagnostics/diagnostics_record.h"

namespace velmor::services {
namespace {

// Returns a reference to the argument or to one shared static object, so the argument must outlive
// the result.
const DynValue& object_or_empty(const DynValue& value) {
  static const DynValue empty = DynObject{};
  return value.is_object() ? value : empty;
}

// Guards both levels: a record that is not an object and a section that is not one are both read
// as empty.
const DynValue& member(const DynValue& record, std::string_view key) {
  return object_or_empty(object_or_empty(record)[key]);
}

// The "?" covers an absent key; a value that is present goes through py_str whatever its type.
std::string text_or_unknown(const DynValue& record, std::string_view key) {
  const DynValue* value = record.find(key);
  return value ? py_str(*value) : "?";
}

// Reduces the number-like forms a value can take to one integer type wide enough for signed and
// unsigned 64-bit input. Text is parsed as well, and a parse that throws gives nothing instead of
// ending the report.
std::optional<i128> json_int_of(const DynValue* value) {
  if (value == nullptr) return std::nullopt;
  try {
    if (value->is_bool()) return value->truthy() ? 1 : 0;
    if (const auto number = value->as_int()) return *number;
    if (const auto number = value->as_uint()) return *number;
    if (value->is_float()) {
      const double number = *value->as_number();
      // Infinity and NaN have no integer value, so they are turned away before the conversion.
      if (!std::isfinite(number)) return std::nullopt;
      return py_int_from_float(number);
    }
    if (value->is_string()) return py_int_parse(value->text());
  } catch (const Error&) {
  }
  return std::nullopt;
}

std::string decimal(i128 number) {
  const bool negative = number < 0;
  // Negating in the unsigned type keeps the lowest i128 well defined, since its magnitude does not
  // fit the signed type.
  unsigned __int128 rest =
      negative ? -static_cast<unsigned __int128>(number) : static_cast<unsigned __int128>(number);
  std::string digits;
  // Runs at least once, so that zero gives "0" and not an empty text.
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(rest % 10)));
    rest /= 10;
  } while (rest != 0);
  return negative ? "-" + digits : digits;
}

// Moves up one unit for each division by 1024: 1536 gives "1.5 KB" and 1048576 gives "1.0 MB". GB
// is the last unit, so larger sizes stay in it, and a negative number falls under the first test
// and is shown in bytes.
std::string size_text(const DynValue* value) {
  const auto number = json_int_of(value);
  if (!number) return "?";
  if (*number < 1024) return decimal(*number) + " B";
  double size = static_cast<double>(*number) / 1024;
  if (size < 1024) return fmt::format("{:.1f} KB", size);
  size /= 1024;
  if (size < 1024) return fmt::format("{:.1f} MB", size);
  return fmt::format("{:.1f} GB", size / 1024);
}

// An absent key counts as "0", but a text gives "?" even when it holds digits, because json_int_of
// would otherwise parse it.
std::string count_text(const DynValue& record, std::string_view key) {
  const DynValue* value = record.find(key);
  if (value == nullptr) return "0";
  if (value->is_string()) return "?";
  const auto number = json_int_of(value);
  return number ? decimal(*number) : "?";
}

// Each unit runs past its first whole step before the next takes over, and the division drops the
// remainder: 89 gives "89s ago", 90 gives "1m ago", 5399 gives "89m ago" and 129600 gives "1d
// ago". A negative age is shown as 0 seconds.
std::string age_text(i128 seconds) {
  seconds = std::max<i128>(seconds, 0);
  if (seconds < 90) return decimal(seconds) + "s ago";
  if (seconds < 5400) return decimal(seconds / 60) + "m ago";
  if (seconds < 129600) return decimal(seconds / 3600) + "h ago";
  return decimal(seconds / 86400) + "d ago";
}

// Sorting by bytes makes the report independent of the order of the members; capitals come before
// small letters.
std::vector<std::string> sorted_keys(const DynValue& object) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.members()) keys.push_back(key);
  std::sort(keys.begin(), keys.end());
  return keys;
}

// Accepts both kinds of slash and ignores trailing ones, so "a/b/" gives "b". A bare drive such as
// "C:" names no file or folder and gives an empty text.
std::string last_component(std::string path) {
  while (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.pop_back();
  const size_t cut = path.find_last_of("\\/");
  std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
  return name.size() == 2 && name[1] == ':' ? std::string() : name;
}

void add_run_history(const DynValue& record, std::vector<std::string>& lines) {
  const DynValue& history = member(record, "run_history");
  if (!history["exists"].truthy()) {
    lines.push_back(
        fmt::format("{}: not present (no completed careers recorded)", data::file::kRunHistory));
    return;
  }
  const auto age = json_int_of(history.find("age_seconds"));
  lines.push_back(fmt::format("{}: {}, updated {}", data::file::kRunHistory,
                              size_text(history.find("size_bytes")), age ? age_text(*age) : "?"));
}

void add_datasets(const DynValue& record, std::vector<std::string>& lines) {
  const DynValue& datasets = member(record, "ai_datasets");
  if (!datasets["available"].truthy()) {
    lines.push_back("ai_dataset unavailable: " + text_or_unknown(datasets, "error"));
    return;
  }
  const DynValue& files = object_or_empty(datasets["files"]);
  if (files.size() == 0) {
    lines.emplace_back("no dataset files reported");
    return;
  }
  for (const std::string& key : sorted_keys(files)) {
    const DynValue& file = object_or_empty(files[key]);
    lines.push_back(file["exists"].truthy()
                        ? fmt::format("{}: {} rows, {}", key, count_text(file, "record_count"),
                                      size_text(file.find("size_bytes")))
                        : key + ": not present");
  }
}

void add_folder(const DynValue& record, std::string_view key, std::vector<std::string>& lines) {
  const DynValue& folder = member(record, key);
  lines.push_back(folder["exists"].truthy()
                      ? fmt::format("{}/: {} files, {}", key, count_text(folder, "files"),
                                    size_text(folder.find("bytes")))
                      : fmt::format("{}/: not present", key));
}

std::string summary_member(const DynValue& summary, std::string_view key) {
  const DynValue* value = summary.find(key);
  return value ? py_str(*value) : "0";
}

// Shows just the last part of the snapshot's path, which keeps its folders out of the line. The
// row count comes from the snapshot itself, the turns and fans from its nested summary.
void add_snapshot(const DynValue& record, std::vector<std::string>& lines) {
  const DynValue& snapshot = member(record, "snapshot");
  if (!snapshot["exists"].truthy()) {
    lines.emplace_back("no state snapshots yet");
    return;
  }
  const DynValue* path = snapshot.find("path");
  const DynValue& summary = object_or_empty(snapshot["summary"]);
  lines.push_back(fmt::format(
      "latest snapshot: {} — {} rows, turns {}..{}, fans {} -> {}",
      last_component(path ? py_str(*path) : std::string()), count_text(snapshot, "rows"),
      summary_member(summary, "first_turn"), summary_member(summary, "last_turn"),
      summary_member(summary, "first_fans"), summary_member(summary, "last_fans")));
}

}  // namespace

std::string diag_inventory(const DynValue& record_value,
                           const std::optional<std::string>& home_dir) {
  const DynValue& record = object_or_empty(record_value);
  std::vector<std::string> lines = {
      "Velmor diagnostics — " + text_or_unknown(record, "generated_iso"),
      "runtime root: " + text_or_unknown(record, "runtime_root"),
      "python " + text_or_unknown(record, "python") + " on " + text_or_unknown(record, "platform"),
      "", "[Run history]"};
  add_run_history(record, lines);
  lines.insert(lines.end(), {"", "[AI datasets]"});
  add_datasets(record, lines);
  lines.insert(lines.end(), {"", "[Logs]"});
  add_folder(record, "bot_logs", lines);
  add_folder(record, "logs", lines);
  lines.insert(lines.end(), {"", "[Traces & snapshots]"});
  add_folder(record, "decision_traces", lines);
  add_folder(record, "state_snapshots", lines);
  add_snapshot(record, lines);
  lines.insert(lines.end(), {"", "[Extra]"});
  const DynValue& extra = member(record, "extra");
  // With no members the loop below adds nothing, so this line keeps the section from standing
  // empty.
  if (extra.size() == 0) lines.emplace_back("(none injected)");
  for (const std::string& key : sorted_keys(extra))
    lines.push_back(key + ": " + py_str(extra[key]));

  std::string text;
  for (size_t index = 0; index < lines.size(); ++index) {
    if (index > 0) text += '\n';
    text += lines[index];
  }
  // Anonymising the joined text also covers error messages and the free-form extra values, which
  // no helper filters.
  return anonymise_text(text, {.home_dir = home_dir});
}

}  // namespace velmor::services
