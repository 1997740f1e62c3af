/*
 * Ends a career in two steps, where an error in the first does not keep the second from running.
 * close_career writes the run times into the status, adds a history entry where one is due and
 * closes the log's capture; hand_over_log then attaches the outcome and moves the log to the
 * paperwork. The order matters, because the second step leaves runner.career without a log to
 * close.
 */
#include "career/finish/career_wrapup.h"

#include <algorithm>
#include <cmath>

#include "career/runner/career_runner.h"
#include "career/runner/status_log.h"
#include "career/stop_rules/stop_check.h"
#include "core/value/lenient.h"
#include "core/value/value.h"
#include "game/api/career_api.h"

namespace velmor::career {
namespace {

// "01:02:03"
std::string run_time_text(double elapsed) {
  const i64 seconds = saturating_int(std::floor(elapsed));
  const i64 minutes = floor_div(seconds, 60);
  // Hours are not wrapped into days: 90061 seconds are 1501 minutes and 1 second, shown as
  // 25:01:01.
  return fmt::format("{:02}:{:02}:{:02}", floor_div(minutes, 60), floor_mod(minutes, 60),
                     floor_mod(seconds, 60));
}

DynValue member_or(const DynObject& status, std::string_view key, DynValue fallback) {
  const DynValue* member = status.find(key);
  return member ? *member : fallback;
}

// Writes the times into the status. Answers the run's entry in the history, when it earned one.
DynValue note_run_times(DynObject& status, double now) {
  // A missing start_time counts as now, which makes a run of zero seconds.
  const auto start = member_or(status, "start_time", now).as_number();
  if (!start) throw type_error("unsupported operand type(s) for -");
  // career_seconds is held at 0 or more in case the clock was set back behind the start.
  const DynObject times{{"total_run_time", run_time_text(now - *start)},
                        {"career_seconds", saturating_int(std::max(now - *start, 0.0))},
                        {"career_started_at", saturating_int(*start)}};
  status.update(times);
  // A run that neither finished nor reached its target turn gets its times but no history entry;
  // the null answered here keeps close_career from logging a total.
  if (!status["finished"].truthy() && !status["target_turn_reached"].truthy()) return {};

  DynObject entry{{"rank_score", status["career_summary"]["rank_score"]},
                  {"run_id", status["run_id"]},
                  {"start_turn", member_or(status, "start_turn", 1)}};
  entry.update(times);
  entry.update({{"fans", member_or(status, "last_fans", 0)},
                {"scenario_id", member_or(status, "scenario_id", 0)},
                {"finished_at", saturating_int(now)}});
  detail_list_slot(status, "run_history").emplace_back(entry);
  return entry;
}

void log_run_time(const DynValue& entry) {
  // A start_turn that is not a number gives an empty optional, which is not above 1, so no suffix
  // is added.
  const std::string resumed = entry["start_turn"].as_number() > 1.0
                                  ? fmt::format(" (Resume from Turn {})", entry["start_turn"])
                                  : "";
  const auto fans = entry["fans"].as_int();
  kRunnerLog.info("Total run Time: {}{} | Fans: {}", entry["total_run_time"], resumed,
                  fans ? with_thousands(*fans) : py_str(entry["fans"]));
}

// The order of the tests decides: a finished career stays finished whatever its stop rule says.
std::string_view outcome_label(const RunState& run_state) {
  if (run_state.flag("finished")) return "finished";
  const std::string then = run_state.get("stop_rule")["then"].text();
  if (then == "discard") return "discarded";
  return then == "now" || run_state.flag("target_turn_reached") ? "stopped" : "error";
}

void close_career(CareerRunner& runner) {
  after_career_stop_check(runner);
  // The lock lasts until the end of this statement, so the entry is a copy that can be logged
  // without it.
  const DynValue entry = note_run_times(runner.run_state.lock()->status, runner.clock.now());
  if (entry.truthy()) log_run_time(entry);

  // A requested stop takes precedence over outcome_label, so even a finished career is closed as
  // stopped.
  const bool stopped = runner.run_state.stop_requested();
  if (stopped) turn_detail_log(runner, "stop", runner_current_turn(runner), "stop requested");
  if (runner.career.log) {
    runner.career.log->capture_close(stopped ? "stopped" : outcome_label(runner.run_state),
                                     runner.clock.local_time());
  }
}

DynObject career_outcome(const CareerRunner& runner) {
  const DynValue summary = runner.run_state.get("career_summary");
  return {{"rank_score", quiet_int(summary["rank_score"])},
          {"rank_id", quiet_int(summary["rank"])},
          {"final_stats", summary["stats"].members()},
          {"labelled_at", runner.clock.iso_text()},
          {"card_id", summary["card_id"]},
          {"trained_chara_id", summary["trained_chara_id"]},
          {"fans", summary["fans"]},
          {"finished", runner.run_state.flag("finished")}};
}

void hand_over_log(CareerRunner& runner) {
  // exchange empties the member, so a second call finds no log and returns; moving from the
  // optional alone would leave it engaged.
  std::optional<CareerLog> log = std::exchange(runner.career.log, std::nullopt);
  if (!log) return;
  log->set_outcome(career_outcome(runner));
  runner.paperwork.start({.log = std::move(*log),
                          .run_id = runner.run_state.get("run_id"),
                          .api_calls = runner.api.api_capture_take(),
                          .save_report = std::exchange(runner.career.save_report, false)});
}

}  // namespace

void career_wrapup(CareerRunner& runner) {
  for (const auto step : {close_career, hand_over_log}) {
    try {
      step(runner);
    } catch (const Error& error) {
      kRunnerLog.error("Career runner wrap-up failed: {}", error.what());
    }
  }
  runner.run_state.set("running", false);
}

}  // namespace velmor::career
