/*
 * Probes the game for the state of a session, settles how many sessions the run still has, then
 * feeds that state through the session cycle until a step ends the run or a stop is requested.
 * CycleState is what travels: probe_phase fills it, run_cycle passes it to the steps and updates
 * it from their answers, and the watchdog refreshes it when nothing has moved. The runner holds
 * the shared counters and flags, set up before the probe and cleared on the way out. The run
 * counter is settled after the probe because it is filed under the signed-in account's id.
 */
#include "activities/independent_training/runner/it_runner_main.h"

#include <cmath>
#include <exception>

#include <fmt/core.h>

#include "activities/independent_training/runner/it_run_progress.h"
#include "activities/independent_training/sessions/it_game_api.h"
#include "core/log/log.h"
#include "core/scope_exit.h"
#include "core/text/text.h"
#include "core/time/clock.h"
#include "game/api/game_error.h"
#include "game/api/result_codes.h"

namespace velmor::activities {
namespace {

constexpr Logger kLog("runner");

// The probe's waits while signed out, then while the game cannot be reached; the last repeats.
constexpr double kSignedOutWaits[] = {60, 300, 900, 1800};
constexpr double kUnreachableWaits[] = {60, 300, 300, 900, 900, 1800};
// The first probe counts as a try, so a failure without a code is followed by at most two more
// probes, ten seconds apart, before the round falls back to the longer waits.
constexpr int kProbeTries = 3;
constexpr double kProbeRetrySeconds = 10;
// The watchdog speaks when nothing has started or been banked for this long.
constexpr double kWatchdogSeconds = 7200;
// probe_phase appends this text and later searches for it to cut it off again, so both places must
// share the constant.
constexpr std::string_view kCheckingShortly = " - checking again shortly.";

using game::GameApiError;

// The result of one probe: the reply, or the failure.
struct ProbeResult {
  std::optional<DynValue> reply;
  std::exception_ptr failure;
  std::string text;
  std::optional<i64> code;  // A nonzero code that the failure carries.
  bool edge_blocked = false;
  bool signed_out = false;
};

// Turns a failed status call into fields that probe_phase can branch on, instead of letting the
// error end the run. It also leaves a summary in runner.probe_outcome: kind -1 for a reply, 1 with
// a code, 0 for a failure without one.
ProbeResult probe_once(ItRunner& runner, ItGameApi& game) {
  ProbeResult result;
  try {
    result.reply = game.status_load();
    *runner.probe_outcome.lock() = {.kind = -1};
    return result;
  } catch (const GameApiError& error) {
    using Type = GameApiError::Type;
    result.failure = std::current_exception();
    result.text = error.message();
    result.edge_blocked = error.type() == Type::EdgeBlocked;
    const bool coded = error.type() == Type::EdgeBlocked || error.type() == Type::ApiError ||
                       error.type() == Type::TransportRejected || error.type() == Type::AuthError;
    // A code is kept only for these four types and only when it is not zero. Without one, the
    // failure is handled as a lost connection.
    if (coded && error.code() && *error.code() != 0) result.code = error.code();
    // An edge block gets 403 whatever code it carried, so it counts as an answer and is not
    // retried as a lost connection.
    if (result.edge_blocked) result.code = 403;
  } catch (const Error& error) {
    result.failure = std::current_exception();
    result.text = error.message();
  }
  result.signed_out = !result.code && std::string_view(result.text).starts_with("Not logged in");
  *runner.probe_outcome.lock() =
      result.code ? ItProbeOutcome{.kind = 1, .code = *result.code} : ItProbeOutcome{.kind = 0};
  return result;
}

// Clamps the step to the last entry: with the four signed-out waits, step 1 gives 300 and step 7
// still gives 1800. The step must not be negative and the list must not be empty.
double ladder(std::span<const double> waits, int step) {
  return waits[std::min<size_t>(static_cast<size_t>(step), waits.size() - 1)];
}

bool is_expired_session(const ProbeResult& result) {
  // The 403 that probe_once fills in for an edge block says nothing about the session, so it is
  // ruled out before the codes are compared.
  if (!result.code || result.edge_blocked) return false;
  for (const i64 code : game::result_code::kSessionEndedCodes) {
    if (code == *result.code) return true;
  }
  return *result.code == game::result_code::kSessionClosed;
}

// The state stays "unknown" when the session has expired. seconds_left only counts while end_known
// is set; run_cycle passes no time on otherwise.
struct CycleState {
  std::string state = "unknown";
  bool end_known = false;
  std::optional<double> seconds_left;
};

// Ends the probe with the same message in the status and the log. The inner block releases the
// status lock before the log call uses the same handle.
CycleState probe_settled(ItRunner& runner, CycleState found, const std::string& message) {
  {
    auto status = runner.handle.status->lock();
    status->supported = true;
    status->support_detail = message;
  }
  it_status_log(runner.handle, message);
  return found;
}

// A whole number without a decimal point.
std::string hours_text(double hours) {
  // 2.0 gives "2" and 2.3 gives "2.3".
  return hours == std::floor(hours) ? fmt::format("{}", static_cast<i64>(hours))
                                    : fmt::format("{}", hours);
}

// What the probe found, or nothing when a stop ended it.
std::optional<CycleState> probe_phase(ItRunner& runner, ItGameApi& game) {
  // Counts the long waits of both kinds, signed out and unreachable. It picks the rung of the
  // ladder and limits the log to the first wait, while later ones only update the status.
  int waits = 0;
  while (true) {
    ProbeResult result = probe_once(runner, game);
    // Checked first, because an expired session is not waited out here: the probe ends with the
    // state "unknown" and the cycle takes over.
    if (is_expired_session(result)) {
      return probe_settled(runner, CycleState{},
                           fmt::format("The game session has expired (code {}) - Velmor will sign "
                                       "in again and re-check.",
                                       *result.code));
    }
    if (result.failure && result.signed_out) {
      const double wait = ladder(kSignedOutWaits, waits);
      if (waits == 0) {
        it_status_log(runner.handle,
                      "The game session is signed out (\"Not logged in\") - Independent Training "
                      "waits for a sign-in and resumes on its own. Sign in on the Accounts page.");
      }
      ++waits;
      it_status_set(runner.handle, std::nullopt, "retrying",
                    fmt::format("Signed out of the game - Independent Training waits for a "
                                "sign-in and resumes on its own. Checking again in {} min.",
                                static_cast<i64>(wait / 60)));
      if (!it_wait(runner, wait)) return std::nullopt;
      continue;
    }
    for (int tried = 1; tried < kProbeTries && result.failure && !result.code; ++tried) {
      kLog.debug("idle status probe could not connect (try {}): {}", tried, result.text);
      // An interrupted wait only leaves the retries. The result is still a failure without a code,
      // so the longer wait below decides whether the probe ends.
      if (!it_wait_slices(runner, kProbeRetrySeconds)) break;
      result = probe_once(runner, game);
    }

    std::string message;
    CycleState found;
    if (result.reply) {
      const ItProgress progress =
          it_progress_parse(*result.reply, runner.clock_offset, runner.clock());
      found.state = progress.state;
      found.seconds_left = progress.seconds_left;
      found.end_known = progress.seconds_left.has_value();
      message = "Independent Training endpoints responded.";
      if (found.state == "running" && (!found.end_known || !runner.clock_offset_learned)) {
        message +=
            " A session is running but its exact end time isn't known on this machine yet - the "
            "server itself decides when it can be collected.";
      }
    } else if (!result.code) {
      message = fmt::format("Could not connect to the game to check Independent Training ({}){}",
                            result.text, kCheckingShortly);
    } else {
      kLog.debug("idle status probe: {}", result.text);
      message = "No Independent Training session running.";
      // A failure with a code still means that the game answered, so the run goes on as if no
      // session were running.
      found.state = "idle";
    }

    if (!result.reply && !result.code) {
      const double wait = ladder(kUnreachableWaits, waits);
      // Swaps the general ending for the actual wait: "... - checking again shortly." becomes "...
      // - checking again in 5 min." for a wait of 300 seconds.
      message = fmt::format("{} - checking again in {} min.",
                            message.substr(0, message.find(kCheckingShortly)),
                            static_cast<i64>(wait / 60));
      if (waits == 0) it_status_log(runner.handle, message);
      ++waits;
      it_status_set(runner.handle, std::nullopt, "retrying", message);
      if (!it_wait(runner, wait)) return std::nullopt;
      continue;
    }
    return probe_settled(runner, found, message);
  }
}

// The run info shows the total, while runner.progress takes the target, which is 0 when the run
// has no stored record to keep up to date.
void publish_counter(ItRunner& runner, const std::string& key, const ItRunCounter& counter) {
  {
    auto info = runner.handle.run_info->lock();
    info->sessions_target = counter.total;
    info->sessions_done_before = counter.done_before;
  }
  runner.progress = {.viewer_id = key, .target = counter.target};
  runner.sessions_done_before = counter.done_before;
  runner.sessions_left = counter.left;
}

// Nothing has started or been banked for two hours: say what the account and the status show.
void watchdog(ItRunner& runner, ItGameApi& game, CycleState& cycle) {
  const double now = runner.clock().now();
  double anchor = std::max(runner.last_activity, runner.last_watchdog);
  if (std::isnan(anchor)) anchor = runner.last_activity;
  // With no activity noted yet, the first call only starts the clock, so the earliest report comes
  // two hours later.
  if (anchor <= 0) {
    runner.last_activity = now;
    return;
  }
  if (now - anchor < kWatchdogSeconds) return;
  // Set before the calls to the game, and part of the anchor above, so the next report is at least
  // another two hours away.
  runner.last_watchdog = now;
  // Taken before the account and the status are read again, so the report shows the phase and
  // message that the run was stuck in.
  const DynValue status = it_status_json(runner.handle, true);
  const std::string* message = status["message"].as_string();
  const std::string* phase = status["phase"].as_string();
  // Measured from the last activity and not from the last report, in tenths: 7560 seconds give 2.1
  // h, and a second report two hours later says 4.1 h.
  const double hours = std::round((now - runner.last_activity) / 3600 * 10) / 10;
  const std::string account = it_account_reading_words(it_account_read(runner, game));
  const ItProgress reread = it_status_reread(runner, game);
  it_status_log(runner.handle,
                fmt::format("Watchdog: no Independent Training session has started or been "
                            "banked for {} h (state {}, phase {}, last failure {}: \"{}\"). "
                            "Re-read the account ({}) and the status ({}) - continuing from there.",
                            hours_text(hours), cycle.state, phase ? *phase : "",
                            it_failure_word(runner.last_failure_kind), message ? *message : "",
                            account, reread.state));
  cycle = {.state = reread.state,
           .end_known = reread.seconds_left.has_value(),
           .seconds_left = reread.seconds_left};
}

// Answers true when a stop request ended the loop and false when a step ended the run itself.
bool run_cycle(ItRunner& runner, ItRunStart& start, ItRunPlan& plan, CycleState cycle) {
  while (!runner.handle.stop_requested()) {
    ItCycleNext next = start.cycle_step(runner, start.game, plan, cycle.state,
                                        cycle.end_known ? cycle.seconds_left : std::nullopt);
    // A step that asks to go again is repeated at once with its new state and no end time, without
    // passing the watchdog in between. The stop request is checked each time, or a chain of such
    // answers could not be interrupted.
    while (const auto* again = std::get_if<ItNextAgain>(&next)) {
      if (runner.handle.stop_requested()) return true;
      cycle = {.state = again->state};
      next = start.cycle_step(runner, start.game, plan, cycle.state, std::nullopt);
    }
    if (std::holds_alternative<ItNextStop>(next)) return false;
    if (const auto* status = std::get_if<ItNextStatus>(&next)) {
      cycle = {.state = status->state,
               .end_known = status->seconds_left.has_value(),
               .seconds_left = status->seconds_left};
    } else if (const auto* state = std::get_if<ItNextState>(&next)) {
      // Only the state changes here; an end time already known stays in place.
      cycle.state = state->state;
    }
    if (runner.handle.stop_requested()) return true;
    watchdog(runner, start.game, cycle);
  }
  return true;
}

void runner_run(ItRunner& runner, ItRunStart& start) {
  runner.active = true;
  runner.flags->runner_active = true;
  // Cleared before the counter is settled, because continuing a stored run puts its own totals
  // back.
  runner.drinks_used = 0;
  runner.fans_banked = 0;
  // Set up before the probe so that an early return is covered too. It runs while it_runner_main
  // still holds the run lock.
  const ScopeExit finish([&] {
    runner.active = false;
    runner.flags->runner_active = false;
    runner.sessions_left.reset();
    runner.handle.status->lock()->running = false;
    if (runner.handle.stop_requested()) {
      it_status_log(runner.handle,
                    "Stopped by user. A session already running in game keeps going.");
      it_status_set_message(runner.handle, "Stopped. Any session already running continues.");
    }
  });

  const std::optional<CycleState> found = probe_phase(runner, start.game);
  if (!found) return;
  const i64 viewer_id = start.game.signed_in_viewer_id();
  // An id of 0 becomes an empty key, and with an empty key no progress record is read or written.
  const std::string key = viewer_id == 0 ? std::string() : std::to_string(viewer_id);
  const ItRunCounter counter = it_run_counter_settle(runner, key, start.sessions);
  publish_counter(runner, key, counter);
  ItRunPlan plan{.settings = start.options,
                 .session_limit = counter.left,
                 .sessions_target = counter.total,
                 .viewer_key = key,
                 .run_request = start.run_request};
  run_cycle(runner, start, plan, *found);
}

}  // namespace

// Chooses between continuing the stored run, storing a new one and running without a record. A
// target of 0 in the result marks the last case.
ItRunCounter it_run_counter_settle(ItRunner& runner, const std::string& viewer_key, i64 requested) {
  requested = std::max<i64>(requested, 0);
  const double now = runner.clock().now();
  // Comes before the record is loaded, so that a session banked just before the program stopped is
  // part of the count read below.
  if (const auto counted =
          it_run_progress_filed_bank_count(*runner.record_store, runner.hooks.run_filed, now)) {
    it_status_log(runner.handle,
                  fmt::format("The session banked before the program stopped counts toward the "
                              "run: {} of {}.",
                              counted->second, counted->first));
  }
  std::optional<ItRunProgressRecord> stored;
  if (!viewer_key.empty()) {
    if (const auto document = runner.record_store->load_progress_record()) {
      stored = it_progress_record_read(*document);
      // A record of another account, one without a target and one already completed cannot be
      // continued.
      if (stored && (stored->viewer_id != viewer_key || stored->target <= 0 ||
                     stored->done >= stored->target)) {
        stored.reset();
      }
    }
  }
  ItRunCounter counter;
  // With 4 of 10 done, a request for 10 or for 1 continues with 6 left, while a request for 5
  // replaces the record with a new run of 5.
  if (stored && (requested == 1 || requested == stored->target)) {
    const i64 left = stored->target - stored->done;
    it_status_log(runner.handle,
                  fmt::format("Continuing a run of {} sessions after a restart: {} done, {} left.",
                              stored->target, stored->done, left));
    counter = {.total = stored->target,
               .done_before = stored->done,
               .left = left,
               .target = stored->target,
               .continued = true};
    // The run's drinks and fans count on against its limits.
    runner.drinks_used = stored->drinks_used;
    runner.fans_banked = stored->fans_banked;
  } else if (!viewer_key.empty() && requested != 0) {
    runner.record_store->save_progress_record(it_progress_record_json(
        {.viewer_id = viewer_key, .target = requested, .done = 0, .updated_at = now}));
    counter = {.total = requested, .left = requested, .target = requested};
  } else {
    // Reached with a request of 0, which the session loop takes as no limit, or without an account
    // key. An old record is removed so that a later start cannot continue it.
    runner.record_store->delete_progress_record();
    counter = {.total = requested, .left = requested};
  }
  return counter;
}

void it_runner_main(ItRunner& runner, ItRunStart start) {
  // The options become the plan's settings, which are searched by key later, so an empty value is
  // replaced with an empty object.
  if (!start.options.truthy()) start.options = DynObject{};
  {
    // The inner block frees the run lock before the work is released and the veteran locks are
    // settled.
    const std::lock_guard run_lock(runner.run_lock);
    runner_run(runner, start);
  }
  if (start.release_work) start.release_work();
  // Without a career_running callback no career is assumed to run, and the queued locks are sent.
  if (start.veteran_locks_settle && !(start.career_running && start.career_running())) {
    start.veteran_locks_settle("Independent Training stopped");
  }
}

}  // namespace velmor::activities
