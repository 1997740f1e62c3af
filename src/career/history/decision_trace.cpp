/*
 * Writes the decision and snapshot lines of a run and copies the latest of each into the run's
 * status. Both go through run_file_line_write, which builds the record and appends it under one
 * try, so an Error in either gives up that kind of file while the other goes on. The status
 * changes only after its line was written. A written decision then adds its scorer hint, if it has
 * one, to the running totals.
 */
#include "career/history/decision_trace.h"

#include "career/records/career_numbers.h"
#include "career/runner/career_runner.h"
#include "core/value/lenient.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

constexpr size_t kRecentDisagreements = 10;

// The record names them without their underscore.
constexpr std::string_view kStrategyNotes[] = {"_training_eval", "_training_candidates",
                                               "_training_scorer_hint", "_decision_reason"};

// The entry in failed_run_files is what stops later attempts, and with them further warnings. The
// status keeps the first error only, so when the second file fails as well it is logged but does
// not replace the first.
void observability_disable(CareerRunner& runner, RunFileKind kind, const Error& error) {
  const std::string_view name = kind == RunFileKind::Trace ? "trace" : "snapshot";
  runner.career.failed_run_files.insert(kind);
  kRunnerLog.warn("observability {} disabled for this run: {}", name, error.what());
  if (!runner.run_state.flag("observability_error")) {
    runner.run_state.set("observability_error", fmt::format("{}: {}", name, error.what()));
  }
}

// Answers the record when its line was written.
template <class Build>
std::optional<DynValue> run_file_line_write(CareerRunner& runner, RunFileKind kind, Build build) {
  // The record comes as a function to call, so nothing is built for a file that was given up, and
  // an Error while building is caught like one from the append.
  if (runner.career.failed_run_files.contains(kind)) return std::nullopt;
  try {
    DynValue record = build();
    runner.files.run_file_append(kind, py_str_or(runner.run_state.get("run_id"), "unknown"),
                                 record);
    return record;
  } catch (const Error& error) {
    observability_disable(runner, kind, error);
    return std::nullopt;
  }
}

DynValue decision_record(const TurnContext& turn, const StrategyStep& decision, double now) {
  DynObject record{{"ts", now},
                   {"turn", turn.turn},
                   {"action", action_name(decision.action)},
                   {"reason", decision.reason}};
  for (const std::string_view key : kStrategyNotes) {
    // A note that the career state does not have is left out of the record. Dropping the first
    // character turns "_training_eval" into "training_eval".
    if (const DynValue* note = turn.career_state.find(key)) record.set(key.substr(1), *note);
  }
  return record;
}

DynValue turn_snapshot(const DynValue& state, double now) {
  const DynValue& data = state["data"];
  const DynValue& chara_info = data["chara_info"];
  DynObject snapshot{{"ts", now}};
  for (const char* key : {"turn", "fans", "vital", "max_vital", "motivation", "skill_point"}) {
    // A figure that the reply lacks is written as 0, so each line has the same keys.
    snapshot.set(key, py_int_or_zero(chara_info.get(key)));
  }
  snapshot.set("stats", career_stats_read(chara_info));
  snapshot.set("coin", reply_coin_count(state));
  snapshot.set("playing_state", py_int_or_zero(chara_info["playing_state"]));
  // Only the number of events and the presence of a race are kept, not their contents.
  snapshot.set("unchecked_events", py_items(data["unchecked_event_array"]).size());
  snapshot.set("race_start", data["race_start_info"].truthy());
  return snapshot;
}

}  // namespace

void decision_trace_write(CareerRunner& runner, const TurnContext& turn,
                          const StrategyStep& decision) {
  auto record = run_file_line_write(runner, RunFileKind::Trace, [&] {
    return decision_record(turn, decision, runner.clock.now());
  });
  // Without a written line the hint is not counted either, so the totals cover just the decisions
  // that the trace holds.
  if (!record) return;

  // One lock spans both updates, so whoever reads the status under it sees the trace and the
  // totals of the same decision.
  const auto shared = runner.run_state.lock();
  const DynValue& hint = turn.career_state["_training_scorer_hint"];
  shared->status.set("last_decision_trace", std::move(*record));
  if (hint.truthy()) scorer_hint_summary_update(shared->status, hint);
}

void state_snapshot_write(CareerRunner& runner, const DynValue& state) {
  // A reply without the trainee leaves no line, and the last snapshot stays in the status.
  if (!state["data"]["chara_info"].truthy()) return;
  auto snapshot = run_file_line_write(runner, RunFileKind::Snapshot,
                                      [&] { return turn_snapshot(state, runner.clock.now()); });
  if (snapshot) runner.run_state.set("last_state_snapshot", std::move(*snapshot));
}

// Works on the status object directly and takes no lock, so the caller has to hold it, as
// decision_trace_write does.
void scorer_hint_summary_update(DynObject& status, const DynValue& hint) {
  DynValue& summary = status.set_default("training_scorer_hint", {});
  if (!summary.truthy()) {
    // Made once, from the first hint; the profile and the way it was matched are not updated by
    // later ones.
    summary = DynObject{{"profile_id", hint["profile_id"]},
                        {"matched_via", hint["matched_via"]},
                        {"turns", 0},
                        {"agreed", 0},
                        {"disagreed", 0},
                        {"recent", DynArray{}}};
  }
  const bool agreed = hint["agree"].truthy();
  // Each hint raises "turns" and one of the other two, so three hints with one disagreement read
  // 3, 2 and 1.
  for (const char* counter : {"turns", agreed ? "agreed" : "disagreed"}) {
    summary.set(counter, quiet_int(summary[counter]) + 1);
  }
  if (agreed) return;

  DynArray& recent = summary.slot("recent").ensure_array();
  // The newest comes first. A call adds at most one entry, so dropping one from the end is enough:
  // the eleventh disagreement pushes out the oldest.
  recent.insert(recent.begin(), DynObject{{"turn", hint["turn"]},
                                          {"engine", hint["engine_pick"]},
                                          {"profile", hint["profile_pick"]},
                                          {"margin", hint["margin"]}});
  if (recent.size() > kRecentDisagreements) recent.pop_back();
}

}  // namespace velmor::career
