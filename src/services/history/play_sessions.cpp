/*
 * Sorts careers by their instant, cuts them into sessions wherever the gap is too long, and sums
 * the lifetime totals over those sessions. The current session is made separately, from the
 * records since the statistics' start, and is merged into the statistics object. Both paths filter
 * out independent runs with the same test.
 */
#include "services/history/play_sessions.h"

#include <algorithm>

#include "core/ranges.h"
#include "core/settings/setting_values.h"
#include "core/value/lenient.h"
#include "core/value/lookups.h"
#include "core/value/value.h"
#include "services/history/run_history.h"

namespace velmor::services {
namespace {

// A longer break between two careers begins a new session.
constexpr i64 kLongestBreakSeconds = 45 * 60;

// Only this exact mode excludes a record, so one without a mode is a career.
bool is_career(const DynValue& record) { return record["mode"].text() != "independent"; }

DynValue session_row(const DynValue& record) {
  // Called only for its throw: a run_id that is a list or an object makes the row fail, and
  // session_runs_rows then drops the record.
  py_require_hashable(py_or(record["run_id"], DynValue::null()));
  return DynObject{{"run_id", record["run_id"]},
                   {"preset", record["preset"]},
                   {"card_id", record["card_id"]},
                   {"trainee", record["trainee"]},
                   {"rank_score", py_int_or_zero(record["rank_score"])},
                   {"grade", record["grade"]},
                   {"fans", py_int_or_zero(record["fans"])},
                   {"run_time", py_or(record["run_time"], "00:00:00")},
                   {"career_seconds", py_int_or_zero(record["career_seconds"])},
                   {"finished_at", run_started_at(record)}};
}

struct TimedRun {
  i64 at;
  const DynValue* record;
};

std::vector<TimedRun> careers_in_order(const DynArray& records) {
  std::vector<TimedRun> runs;
  for (const DynValue& record : records) {
    if (is_career(record)) runs.push_back({run_started_at(record), &record});
  }
  // Records lie in the order in which they were appended, which need not be that of their
  // instants. The grouping compares each run with the one before it and needs them ascending.
  std::ranges::stable_sort(runs, {}, &TimedRun::at);
  return runs;
}

struct PlaySession {
  i64 started_at = 0;
  i64 ended_at = 0;
  i64 careers = 0;
  i64 fans = 0;
  DynValue best = {};

  bool goes_on_with(const TimedRun& run) const {
    // Widened to 128 bits, so the difference of two extreme instants can't overflow. A gap of
    // exactly 2700 seconds still continues the session, and 2701 begins another.
    return i128{run.at} - ended_at <= kLongestBreakSeconds;
  }

  void add(const TimedRun& run) {
    const DynValue& record = *run.record;
    ended_at = run.at;
    careers += 1;
    // Stops at the 64-bit limit instead of wrapping round or throwing.
    fans = saturating_add(fans, py_int_or_zero(record["fans"]));
    const i64 score = py_int_or_zero(record["rank_score"]);
    // A score of 0 never becomes the best, so best stays null in a session where nothing scored.
    // On a tie the earlier run is kept.
    if (score != 0 && (best.is_null() || score > py_int(best["rank_score"]))) {
      best = DynObject{
          {"trainee", record["trainee"]}, {"grade", record["grade"]}, {"rank_score", score}};
    }
  }

  DynValue to_value() const {
    return DynObject{{"started_at", started_at},
                     {"ended_at", ended_at},
                     {"careers", careers},
                     {"fans", fans},
                     {"best", best},
                     {"derived", true}};
  }
};

std::vector<PlaySession> sessions_of(const DynArray& records) {
  std::vector<PlaySession> sessions;
  for (const TimedRun& run : careers_in_order(records)) {
    if (sessions.empty() || !sessions.back().goes_on_with(run)) {
      sessions.push_back({.started_at = run.at});
    }
    // Must follow the push at once: a new session has an ended_at of 0 until its first run is
    // added, and the next comparison relies on it.
    sessions.back().add(run);
  }
  return sessions;
}

DynValue current_session(DynValue statistics, const DynArray& records) {
  const DynArray rows = session_runs_rows(statistics, records);
  // Takes the first of equal scores. With no rows it answers the end, which becomes a null best
  // below.
  const auto best = std::ranges::max_element(
      rows, {}, [](const DynValue& row) { return py_int(row["rank_score"]); });
  statistics.set("careers", rows.size());
  statistics.set("runtime", seconds_hms_text(statistics["runtime_sec"]));
  statistics.set("best", best == rows.end() ? DynValue() : *best);
  return statistics;
}

}  // namespace

DynArray session_runs_rows(const DynValue& statistics, const DynArray& records) {
  const i64 since = json_number_as_int(try_float(statistics["started_at"]));
  DynArray rows;
  DynArray seen_ids;
  for (const DynValue& record : records) {
    if (!is_career(record) || run_started_at(record) < since) continue;
    // A throw becomes an empty optional here, so a damaged record costs its own row and not the
    // list.
    auto row = attempt([&] { return session_row(record); });
    const DynValue& run_id = record["run_id"];
    // The run_id is noted only once its row exists, so a damaged record doesn't shut out a later
    // readable one with the same id. Records without a run_id can't be compared and all pass.
    if (row && (!run_id.truthy() || push_unique(seen_ids, run_id))) rows.push_back(std::move(*row));
  }
  return rows;
}

DynObject career_sessions_rows(DynValue statistics, const DynArray& records, size_t count) {
  const std::vector<PlaySession> sessions = sessions_of(records);
  DynArray newest;
  i64 fans = 0;
  i64 careers = 0;
  for (auto session = sessions.rbegin(); session != sessions.rend(); ++session) {
    // The loop goes on after the list is full, since the lifetime totals take in all sessions:
    // with a count of 2 and five sessions, two are listed and five are summed.
    if (newest.size() < count) newest.push_back(session->to_value());
    fans = saturating_add(fans, session->fans);
    careers += session->careers;
  }
  return {{"current", current_session(std::move(statistics), records)},
          {"sessions", std::move(newest)},
          {"lifetime", DynObject{{"fans", fans}, {"careers", careers}}}};
}

}  // namespace velmor::services
