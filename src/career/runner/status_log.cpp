/*
 * Appends rows to the status's "log" and fills the per-turn entries under "turn_details".
 * turn_detail_log and turn_detail_event take the clock's text first and then hold the run state's
 * lock for the write. The first goes through turn_detail_push, the second straight to push_row.
 * The remaining writers take a DynObject and lock nothing themselves.
 */
#include "career/runner/status_log.h"

#include "career/runner/career_runner.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

// Once the log is longer than this, push_row drops the oldest rows.
constexpr size_t kMaxLogRows = 120;

// Reads the digits right after the first "Rank ": "Rank 3 of 18" gives 3. When the digits run to
// the end of the text, the whole rest is taken.
std::optional<i64> rank_named_in(std::string_view detail) {
  constexpr std::string_view kMark = "Rank ";
  const size_t mark = detail.find(kMark);
  if (mark == std::string_view::npos) return std::nullopt;
  const std::string_view rest = detail.substr(mark + kMark.size());
  return parse_plain_int(rest.substr(0, rest.find_first_not_of("0123456789")));
}

// Writes only into an entry that already exists for the turn; it never creates one.
void mark_place(DynObject& status, i64 turn, std::string_view detail) {
  const auto place = rank_named_in(detail);
  DynValue* details = status.find("turn_details");
  DynValue* entry = details ? details->find(std::to_string(turn)) : nullptr;
  if (place && entry && entry->is_object()) entry->set("place", *place);
}

// The log as the script language appends to it: made when missing, and a value of another kind
// in its place refuses the row rather than being thrown away.
DynArray& log_rows(DynObject& status) {
  DynValue& rows = status.set_default("log", DynArray{});
  if (!rows.is_array()) throw py_attribute_error(rows, "append");
  return rows.ensure_array();
}

void push_row(DynObject& status, std::string_view action, i64 turn, std::string_view detail,
              std::string_view time_text) {
  DynArray& rows = log_rows(status);
  rows.emplace_back(DynObject{{"id", rows.size() + 1},
                              {"action", action},
                              {"turn", turn},
                              {"detail", detail},
                              {"time", time_text}});
  // With 121 rows, the first one goes and the newest 120 stay in order.
  if (rows.size() > kMaxLogRows) rows.erase(rows.begin(), rows.end() - kMaxLogRows);
}

}  // namespace

void turn_detail_log(CareerRunner& runner, std::string_view action, i64 turn,
                     std::string_view detail) {
  const std::string time_text = runner.clock.time_text();
  try {
    // The lock guard is a temporary that lives to the end of this statement, so it covers the
    // whole push and is released before the handler runs.
    turn_detail_push(runner.run_state.lock()->status, action, turn, detail, time_text);
  } catch (const Error& error) {
    kRunnerLog.debug("the turn log refused a row: {}", error.message());
  }
}

void turn_detail_event(CareerRunner& runner, std::string_view action, const DynValue& turn,
                       const DynValue& detail) {
  const std::string time_text = runner.clock.time_text();
  kRunnerLog.debug("[ui] {} t{}: {}", action, py_str(turn), py_str(detail));
  // Converted before the lock is taken, so a conversion that throws leaves the status untouched.
  const i64 number = py_int_or_zero(turn);
  push_row(runner.run_state.lock()->status, action, number, py_str_or_empty(detail), time_text);
}

i64 runner_current_turn(const CareerRunner& runner) { return runner.run_state.count("turn"); }

void turn_detail_push(DynObject& status, std::string_view action, i64 turn, std::string_view detail,
                      std::string_view time_text) {
  kRunnerLog.debug("[ui] {} t{}: {}", action, turn, detail);
  // Runs before push_row, so the place is kept even when the log then refuses the row.
  if (action == "race_end") mark_place(status, turn, detail);
  push_row(status, action, turn, detail, time_text);
}

DynObject& turn_detail_slot(DynObject& status, i64 turn) {
  return status.set_default("turn_details", {}).slot(std::to_string(turn)).ensure_object();
}

DynArray& detail_list_slot(DynObject& detail, std::string_view key) {
  return detail.set_default(key, {}).ensure_array();
}

// The turn's entry and its list are made even when there are no texts to append.
void turn_detail_extend(DynObject& status, i64 turn, std::string_view key,
                        const std::vector<std::string>& texts) {
  DynArray& list = detail_list_slot(turn_detail_slot(status, turn), key);
  list.insert(list.end(), texts.begin(), texts.end());
}

}  // namespace velmor::career
