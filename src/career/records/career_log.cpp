/*
 * Collects one career in memory as a map from turn number to row, and turns it into documents at
 * the end. Events and API calls reach their row through turn_row, which makes it on first use, so
 * they may arrive in any order of turns. results_row copies a summary, whereas into_document moves
 * the rows and the outcome out, so the summary has to be taken first.
 */
#include "career/records/career_log.h"

#include "career/records/career_numbers.h"
#include "core/ranges.h"
#include "core/value/lenient.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

constexpr std::string_view kTimePattern = "%Y-%m-%dT%H:%M:%S";

// The lists that every row begins with.
constexpr std::string_view kRowLists[] = {"api_calls", "skill_buy_attempts", "item_buy_attempts",
                                          "item_usage_attempts"};

// The three attempt lists are there from the start of a row. The events list isn't among kRowLists
// and appears with the first event that needs it.
std::string_view list_of_event(std::string_view name) {
  if (name == "skills_attempt") return "skill_buy_attempts";
  if (name == "items_buy_attempt") return "item_buy_attempts";
  if (name == "items_use_attempt") return "item_usage_attempts";
  return "events";
}

// The members of extra are set last and replace what came before, the event name and turn
// included. With turn 12 in the reply and turn 13 in extra, capture_event files the record under
// 13.
DynObject event_record(std::string_view name, const DynValue& reply, DynValue extra) {
  DynObject record{{"event", name}};
  if (reply.truthy()) {
    const DynValue& chara_info = reply.get("data").get("chara_info");
    record.set("turn", py_int_or_zero(chara_info.get("turn")));
    record.set("skill_point", py_int_or_zero(chara_info["skill_point"]));
    record.set("mant_coin", reply_coin_count(reply));
    record.set("motivation", py_int_or_zero(chara_info["motivation"]));
    record.set("stats", career_stats_read(chara_info));
  }
  if (extra.truthy() && !extra.is_object()) throw py_attribute_error(extra, "keys");
  for (auto& [key, value] : extra.ensure_object()) record.set(key, std::move(value));
  return record;
}

// The turn that the request names is the surer one: the runner's own may lag behind it.
i64 turn_of_call(const DynValue& record) {
  // The first payload with a current_turn that isn't null decides, and the record's own turn is
  // the fallback.
  for (const std::string_view payload : {"payload", "request_payload"}) {
    const DynValue& turn = record["data"][payload]["current_turn"];
    if (!turn.is_null()) return quiet_int(turn);
  }
  return quiet_int(record["turn"]);
}

}  // namespace

CareerLog::CareerLog(const DynValue& preset, i64 scenario_id, const DateTime& start)
    : started_at_(format_time(start, kTimePattern)),
      preset_name_(preset.contains("name") ? preset["name"] : DynValue("")),
      scenario_id_(scenario_id) {}

void CareerLog::capture_event(std::string_view name, const DynValue& reply, DynValue extra) {
  // The record is built in full before a row is touched, so a failure halfway leaves nothing
  // behind in the log.
  auto record = attempt([&] { return event_record(name, reply, std::move(extra)); });
  if (!record) return;

  DynObject& row = turn_row(quiet_int((*record)["turn"]));
  // Read back from the record because extra may have replaced the name, and copied because the
  // record is moved away below.
  const std::string event = (*record)["event"].text();
  if (event != "turn") {
    row.set_default(list_of_event(event), {}).push(std::move(*record));
    return;
  }
  for (auto& [key, value] : *record) {
    // Other members overwrite those in the row, but these lists hold what the turn has gathered so
    // far and must survive the merge.
    if (!contains(kRowLists, key)) row.set(key, std::move(value));
  }
}

DynObject& CareerLog::turn_row(i64 turn) {
  DynObject& row = turns_[turn];
  // Empty means that the line above has just made the row. Setting the turn at once keeps it from
  // being taken for new again.
  if (row.empty()) {
    row.set("turn", turn);
    for (const std::string_view list : kRowLists) row.set(list, DynArray{});
  }
  return row;
}

void CareerLog::capture_error(std::string_view type, std::string_view message,
                              std::string_view stack_trace) {
  status_ = "error";
  error_ = DynObject{{"type", type}, {"message", message}, {"stack_trace", stack_trace}};
}

void CareerLog::capture_close(std::string_view label, const DateTime& end) {
  status_ = label;
  ended_at_ = format_time(end, kTimePattern);
}

void CareerLog::add_api_call(DynValue record) {
  // The turn must be read before the record is moved into the list.
  DynObject& row = turn_row(turn_of_call(record));
  row.set_default("api_calls", {}).push(std::move(record));
}

DynValue CareerLog::results_row(const DynValue& run_id) const {
  DynObject row{{"run_id", run_id},
                {"started_at", started_at_},
                {"ended_at", ended_at_},
                {"status", status_},
                {"scenario_id", scenario_id_},
                {"preset_name", py_or(preset_name_, DynValue::null())},
                {"final_turn", final_turn()},
                {"turns_logged", turns_.size()}};
  for (const std::string_view key : {"rank_score", "rank_id", "final_stats", "card_id", "fans"}) {
    row.set(key, outcome_[key]);
  }
  return row;
}

DynValue CareerLog::into_document() && {
  DynArray turns;
  // Moving the rows out leaves the map's keys in place, so final_turn still gives the right answer
  // below.
  for (auto& [turn, row] : turns_) turns.emplace_back(std::move(row));
  DynObject document{{"started_at", started_at_},   {"ended_at", ended_at_},
                     {"preset_name", preset_name_}, {"scenario_id", scenario_id_},
                     {"status", status_},           {"error", error_},
                     {"final_turn", final_turn()},  {"turns", std::move(turns)}};
  if (has_outcome()) document.set("outcome", std::move(outcome_));
  return document;
}

// The map is sorted by turn, so its last key is the highest turn logged, even if an earlier one
// was written to later.
i64 CareerLog::final_turn() const { return turns_.empty() ? 0 : turns_.rbegin()->first; }

}  // namespace velmor::career
