/*
 * Keeps the finished runs as one JSON array that is read whole on each call. Reading drops entries
 * that aren't objects, trims to the newest and refreshes the grades. Appending goes through the
 * same read and then rewrites the file, so refreshed values are stored with the next new record.
 */
#include "services/history/run_history.h"

#include <algorithm>

#include "core/files/files.h"
#include "core/files/set_aside.h"
#include "core/json/json.h"
#include "core/log/log.h"
#include "core/time/clock.h"
#include "core/time/time_parse.h"
#include "core/value/lenient.h"
#include "core/value/value.h"
#include "data/files/file_names.h"
#include "data/tables/rank_grades.h"

namespace velmor::services {
namespace {

// Some old records hold the rank's number in place of its grade.
bool is_numeric(std::string text) {
  // Only one point is taken out, so "12.5" becomes "125" and counts as a number, while "1.2.3"
  // keeps a point and doesn't.
  if (const size_t point = text.find('.'); point != std::string::npos) text.erase(point, 1);
  return py_str_isdigit(text);
}

void keep_newest(DynArray& records, size_t limit) {
  if (limit == 0 || records.size() <= limit) return;
  // The newest records are at the end, so five records with a limit of 3 lose the first two.
  records.erase(records.begin(), records.end() - static_cast<std::ptrdiff_t>(limit));
}

}  // namespace

RunHistoryStore::RunHistoryStore(const Path& runtime_folder, const Clock& clock,
                                 RankLabeller rank_label_of)
    : path_(runtime_folder / data::file::kRunHistory),
      clock_(clock),
      rank_label_of_(std::move(rank_label_of)) {}

DynArray RunHistoryStore::career_runs_read(size_t limit) const {
  const std::scoped_lock lock(mutex_);
  // Only reading may turn a failure into an empty list. The append lets it through, because
  // writing after it would replace the history with a single record.
  return attempt([&] { return read_or_throw(limit); }).value_or(DynArray{});
}

bool RunHistoryStore::career_runs_append(DynValue record) {
  const std::scoped_lock lock(mutex_);
  DynArray records = read_or_throw(kMaxRunRecords);
  const DynValue& run_id = record["run_id"];
  const auto is_same_run = [&](const DynValue& stored) { return stored["run_id"] == run_id; };
  // run_id refers into record, so this test has to be done before record is moved away. A record
  // without a run_id is appended without a duplicate check.
  if (run_id.truthy() && std::ranges::any_of(records, is_same_run)) return false;

  records.push_back(std::move(record));
  keep_newest(records, kMaxRunRecords);
  write_file_atomic(path_, json_dumps(std::move(records), kJsonSpaced));
  return true;
}

std::optional<std::string> RunHistoryStore::rank_label_of(i64 score) const {
  return rank_label_of_ ? rank_label_of_(score) : std::nullopt;
}

DynArray RunHistoryStore::read_or_throw(size_t limit) const {
  DynArray records = std::move(stored_list().ensure_array());
  // Comes before the trimming, or entries that aren't objects would use up places in the limit.
  std::erase_if(records, std::not_fn(&DynValue::is_object));
  keep_newest(records, limit);
  for (DynValue& record : records) refresh(record);
  return records;
}

// Null when the file's name is free.
DynValue RunHistoryStore::stored_list() const {
  try {
    auto stored = read_json_file(path_);
    if (!stored) return {};
    if (stored->is_array()) return std::move(*stored);
  } catch (const OsError&) {
    throw;  // The file may be perfectly good.
  } catch (const Error&) {
  }
  // Reached when the text doesn't parse and when it holds something other than an array. Moving
  // the file away frees its name, so the next append starts a new list without overwriting the
  // damaged one.
  const Path kept = set_aside_damaged(path_, clock_.now());
  log_print("{} was corrupt - preserved as {}", data::file::kRunHistory, kept.filename().string());
  return {};
}

void RunHistoryStore::refresh(DynValue& record) const {
  if (record.contains("grade")) {
    record.set("grade", run_grade_of(record["grade"], record["rank_score"]));
  }
  const i64 score = quiet_int(record["rank_score"]);
  // A record without a rank_label doesn't gain one, and a stored label stays when the score isn't
  // positive or the labeller has no answer.
  if (score <= 0 || !record.contains("rank_label")) return;
  if (auto label = rank_label_of(score)) record.set("rank_label", std::move(*label));
}

std::optional<std::string> run_grade_of(const DynValue& grade, const DynValue& rank_score) {
  std::string text(py_strip(grade.text()));
  // Empty text, "?" and a number all count as no grade, and the score decides instead.
  if (!text.empty() && text != "?" && !is_numeric(text)) return text;

  const i64 score = rank_score.is_number() ? json_number_as_int(rank_score) : quiet_int(rank_score);
  if (score <= 0) return std::nullopt;
  return std::string(data::rank_grade_of_score(score));
}

i64 run_started_at(const DynValue& record) {
  return iso_utc_seconds(record.get("ts").text()).value_or(quiet_int(record["career_started_at"]));
}

}  // namespace velmor::services
