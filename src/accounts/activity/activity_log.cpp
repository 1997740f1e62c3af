/*
 * Appends events to one JSON-lines file per slug and reads them back newest first. An append
 * writes its row and then trims the file, both under one lock, while a reader takes no lock and
 * skips lines that do not parse to an object. Both ask activity_file_path first, so a refused slug
 * ends the call before a file is touched.
 */
#include "accounts/activity/activity_log.h"

#include <ranges>
#include <span>

#include "core/files/files.h"
#include "core/json/json.h"
#include "core/time/clock.h"
#include "core/value/value.h"

namespace velmor::accounts {
namespace {

constexpr size_t kLongestTitle = 120;
constexpr size_t kLongestSub = 300;
constexpr size_t kRowsKept = 400;
// The slack spares the file a rewrite on every event.
constexpr size_t kMostRows = 450;
constexpr std::string_view kLineEnd = "\r\n";
constexpr JsonDumpOptions kRowStyle{.item_separator = ", ", .key_separator = ": "};

// Of a text whose line ends are folded. Other separators of Unicode may lie inside a row.
std::vector<std::string_view> text_lines(std::string_view text) {
  auto lines = split(text, "\n");
  if (lines.back().empty()) lines.pop_back();
  return lines;
}

// Runs with appending_ held, since a row appended between the read and the rewrite would be lost.
// At 451 rows the file is cut to the last 400, so the next rewrite is 51 appends away.
void trim(const Path& path) {
  const std::string text = read_text_file(path);
  const auto lines = text_lines(text);
  if (lines.size() <= kMostRows) return;
  write_file_atomic(path, join(std::span(lines).last(kRowsKept), kLineEnd).append(kLineEnd));
}

}  // namespace

ActivityLog::ActivityLog(const Path& data_folder, Clock& clock)
    : folder_(data_folder / "account_activity"), clock_(clock) {}

std::optional<Path> ActivityLog::activity_file_path(std::string_view slug) const {
  if (!text_len_ok(slug)) return std::nullopt;
  return folder_ / fmt::format("{}.jsonl", slug);
}

bool ActivityLog::account_activity_append(std::string_view slug, const ActivityEvent& event) {
  const auto path = activity_file_path(slug);
  if (!path) return false;
  DynObject row{{"ts", clock_.now()},
                {"kind", event.kind},
                {"ok", event.ok},
                {"title", py_str_prefix(event.title, kLongestTitle)},
                {"sub", py_str_prefix(event.sub, kLongestSub)}};
  if (event.detail.truthy()) row.set("detail", event.detail);

  const std::lock_guard lock(appending_);
  if (!attempt([&] { append_to_file(*path, json_dumps(row, kRowStyle).append(kLineEnd)); })) {
    return false;
  }
  // The row is already written, so a failed trim does not change the answer; the next append tries
  // again.
  attempt([&] { trim(*path); });
  return true;
}

DynArray ActivityLog::activity_log_tail(std::string_view slug, size_t count) const {
  const auto path = activity_file_path(slug);
  if (!path) return {};
  const std::string text = attempt([&] { return read_text_file(*path); }).value_or("");
  DynArray rows;
  for (const std::string_view line : text_lines(text) | std::views::reverse) {
    // Only accepted rows count, so a broken line does not use up a place.
    if (rows.size() >= count) break;
    auto row = try_json_loads(py_strip(line));
    if (row && row->is_object()) rows.push_back(std::move(*row));
  }
  return rows;
}

}  // namespace velmor::accounts
