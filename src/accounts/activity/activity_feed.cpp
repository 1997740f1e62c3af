/*
 * Merges an account's activity log with its finished careers into one list, newest first and no
 * longer than the limit. Each career record is first turned into a row of the log's shape, so that
 * both kinds sort by the same time field.
 */
#include "accounts/activity/activity_feed.h"

#include <algorithm>

#include "core/text/numbers.h"
#include "core/time/time_parse.h"
#include "core/value/value.h"

namespace velmor::accounts {
namespace {

// "9,876", "12k", "1.2M"
std::string short_fans_text(i64 fans) {
  const auto count = static_cast<double>(fans);
  // 1,200,000 gives "1.2M", and 2,000,000 gives "2M" because the bare ".0" is cut off.
  if (fans >= 1'000'000) return replace_all(fmt::format("{:.1f}M", count / 1e6), ".0M", "M");
  if (fans >= 10'000) return fmt::format("{}k", py_round_to_int(count / 1e3));
  return with_thousands(fans);
}

DynValue career_row(const DynValue& record, i64 finished_at) {
  const bool is_independent = record["mode"] == "independent";
  const i64 fans = py_int_or_zero(record["fans"]);
  std::vector<std::string> parts;
  for (const auto key : {"trainee", "grade"}) {
    if (record[key].truthy()) parts.push_back(py_str(record[key]));
  }
  if (fans != 0) parts.push_back(short_fans_text(fans) + " Fans");
  return DynObject{{"ts", static_cast<double>(finished_at)},
                   {"kind", is_independent ? "it" : "career"},
                   {"ok", !record["error"].truthy() && record["status"] != "failed"},
                   {"title", is_independent ? "IT career" : "Career finished"},
                   {"sub", join(parts, " · ")},
                   {"fans", fans}};
}

double row_time(const DynValue& row) { return py_float_or(row["ts"]); }

}  // namespace

DynArray account_activity_rows(const ActivityLog& log, std::string_view slug, size_t limit,
                               std::span<const DynValue> career_records) {
  DynArray rows = log.activity_log_tail(slug, 2 * limit);
  for (const DynValue& record : career_records) {
    if (record["account"] != slug) continue;
    // A career whose time cannot be read has no place in the order and is left out.
    if (const auto finished_at = iso_utc_seconds(py_str_or_empty(record["ts"]))) {
      rows.push_back(career_row(record, *finished_at));
    }
  }
  // Stable, so at equal times log rows stay ahead of the careers appended after them.
  std::ranges::stable_sort(rows, std::greater(), row_time);
  // Cut only after sorting, so a recent career can displace an older log row; the minimum keeps a
  // short list from being padded with empty rows.
  rows.resize(std::min(rows.size(), limit));
  return rows;
}

}  // namespace velmor::accounts
