/*
 * Moves an Independent Training run forward one step at a time. it_cycle_step picks a handler by
 * the session's state; the handler waits, reads the status or collects, and its answer names the
 * next state or stops the run. In the usual round a running session leads to a finished one,
 * collecting it leads to idle, and idle starts the next session. Between steps the runner carries
 * the count of failed collects, the pending pause before a bank and the last bank's fans. After a
 * successful bank, it_session_limit_check has to run before the after-bank work.
 */
#include "activities/independent_training/runner/it_cycle.h"

#include <cmath>

#include <fmt/core.h>

#include "activities/independent_training/runner/it_collect.h"
#include "activities/independent_training/runner/it_session_loop.h"
#include "activities/independent_training/sessions/it_game_api.h"
#include "activities/independent_training/sessions/session_start.h"
#include "core/scope_exit.h"
#include "core/time/clock.h"
#include "core/value/value.h"

namespace velmor::activities {
namespace {

// A session is collected this long after its computed end.
constexpr double kEndMarginSeconds = 15;
// A known-length wait reads the status at most once per slice.
constexpr double kKnownWaitSlice = 900;
// The log line in running_unknown speaks of every 5 minutes and has to change with this value.
constexpr double kUnknownWaitSlice = 300;
// An unknown-length session is asked for its end once its seconds left drop below this.
constexpr double kAskEndBelowSeconds = 240;
// Counts end requests within one call of running_unknown; kSlowCollectAfter counts failures across
// separate calls of finished.
constexpr int kEndTries = 5;
// Failures 1 to 4 are followed by a wait of 60 s, from the fifth on by one of 900 s. The log text
// in finished spells out "5 times" and "15 minutes", so it has to follow these constants.
constexpr i64 kSlowCollectAfter = 5;
constexpr double kCollectRetry = 60;
constexpr double kCollectRetrySlow = 900;
constexpr double kRecheckSeconds = 300;
constexpr i64 kMostDrinks = 1'000'000;

// The outcome of the last status read: nothing when it was answered, else its code, if any.
std::optional<std::optional<i64>> last_status_failure(ItRunner& runner) {
  const std::lock_guard lock(runner.reply_log->lock);
  return runner.reply_log->status_failure;
}

// Rounds down: 119 s gives 1 min and anything below a minute gives 0.
i64 minutes_of(double seconds) { return static_cast<i64>(std::floor(seconds / 60)); }

// Writes nothing without an account id or a target of at least 1. `done` spans earlier runs: 3
// sessions done before and 2 counted in this one are saved as 5.
void progress_save(ItRunner& runner, const ItRunPlan& plan) {
  if (runner.progress.viewer_id.empty() || runner.progress.target < 1) return;
  runner.record_store->save_progress_record(
      it_progress_record_json({.viewer_id = runner.progress.viewer_id,
                               .target = runner.progress.target,
                               .done = runner.sessions_done_before + plan.sessions_counted,
                               .drinks_used = runner.drinks_used,
                               .fans_banked = runner.fans_banked,
                               .updated_at = runner.clock().now(),
                               .bank_counted = runner.last_bank_run_id}));
}

// Waits out a session whose end can be computed, reading the status between slices. With 2000 s
// left the wait is 2015 s: slices of 900, 900 and 215 s, with a read after the first two.
ItCycleNext running_known(ItRunner& runner, ItGameApi& game, double left) {
  it_status_set(
      runner.handle, "running", "running",
      fmt::format("Independent Training is running — about {} min left.", minutes_of(left)));
  const double now = runner.clock().now();
  runner.handle.run_info->lock()->wait_until = saturating_int(now + left + kEndMarginSeconds);
  ItRunnerApi api = it_runner_api(runner, game);
  double remaining = left + kEndMarginSeconds;
  double deadline = now + remaining;
  while (remaining > 0) {
    if (!it_wait_slices(runner, std::min(remaining, kKnownWaitSlice), deadline)) {
      return ItNextStop{};
    }
    // Takes off a full slice even when the last wait was shorter, so the final slice brings
    // `remaining` to zero or below and ends the loop without another read.
    remaining -= kKnownWaitSlice;
    if (remaining <= 0) break;
    std::optional<ItProgress> progress;
    try {
      progress = it_progress_parse(api.status_load(), runner.clock_offset, runner.clock());
    } catch (const Error&) {
      continue;  // The wait goes on to the computed end.
    }
    // A session that already left the running state needs no more waiting.
    if (progress->state != "running") break;
    const double told = progress->seconds_left.value_or(0);
    // A read can only shorten the wait: with 1115 s remaining and 300 s told, 315 s are left. A
    // longer time told is ignored here; if the session does run on, the status read in finished
    // sends the run back to waiting.
    if (remaining > told + kEndMarginSeconds) {
      remaining = told + kEndMarginSeconds;
      deadline = runner.clock().now() + remaining;
    }
  }
  // finished takes this flag down as it reads it, so the pause before collecting happens once and
  // not again on each retry.
  runner.bank_hold_pending = true;
  return ItNextAgain{"finished"};
}

// Falls back to the default length when there is no progress info, when either time cannot be
// parsed, or when the end does not lie after the start.
double session_length(const ItProgress& progress) {
  if (!progress.progress_info) return kItDefaultSessionSeconds;
  const auto start = it_server_time_parse((*progress.progress_info)["start_time"]);
  const auto end = it_server_time_parse((*progress.progress_info)["end_time"]);
  return start && end && *end > *start ? *end - *start : kItDefaultSessionSeconds;
}

// Used while the clock offset has not been learned, so a computed end cannot be relied on. It
// looks at the session every slice and asks for its end once that seems due.
ItCycleNext running_unknown(ItRunner& runner, ItGameApi& game, ItRunPlan& plan) {
  it_status_set(runner.handle, std::nullopt, "running", std::nullopt);
  bool ended = false;
  {
    ItRunnerApi api = it_runner_api(runner, game);
    // Held up during the whole loop, so that a bank made here leaves its after-bank work to the
    // code below the block.
    const bool was_busy = runner.busy->exchange(true);
    const ScopeExit restore([&] { runner.busy->store(was_busy); });
    {
      auto status = runner.handle.status->lock();
      status->state = "running";
      status->message =
          "Independent Training is running - the exact time left isn't known yet, so the server "
          "is checked every few minutes.";
    }
    it_status_log(runner.handle,
                  "The session's exact end time isn't known on this machine yet - checking with "
                  "the server every 5 minutes and collecting the moment it allows it. (A session "
                  "is never lost by this: asking too early is refused softly and changes "
                  "nothing.)");
    const double began = runner.clock().now();
    runner.gave_up = false;
    int tries = 0;
    const auto give_up = [&](std::string_view line) {
      it_status_log(runner.handle, line);
      runner.gave_up = true;
    };
    while (!runner.handle.stop_requested()) {
      if (!it_wait_slices(runner, kUnknownWaitSlice)) break;
      // A failed read is parsed as an empty reply. `answered` keeps the idle check further down
      // from taking that for the server's word.
      DynValue reply = DynObject{};
      bool answered = true;
      try {
        reply = api.status_load();
      } catch (const Error&) {
        answered = false;
      }
      const ItProgress progress = it_progress_parse(reply, runner.clock_offset, runner.clock());
      // Waiting goes on while all three hold: the session runs, at least 240 s are left, and less
      // time than its length has passed since this wait began. An unknown time left counts as 240,
      // which leaves the decision to the elapsed time. With 200 s left the end is asked for at
      // once.
      if (progress.state == "running" &&
          progress.seconds_left.value_or(kAskEndBelowSeconds) >= kAskEndBelowSeconds &&
          runner.clock().now() - began < session_length(progress)) {
        continue;
      }
      ItEndContext context = it_end_context(runner, game);
      if (it_session_end(context, api, plan.settings, true)) {
        ended = true;
        break;
      }
      // Checked after the end request has failed. A session that is gone would fail the same way
      // on each further try.
      if (progress.state != "running" && runner.session_gone) {
        give_up(
            "The session is no longer on the account (collected in the game?) - moving on to "
            "the next session.");
        break;
      }
      if (progress.state == "idle" && answered) {
        give_up(
            "The server says no Independent Training session is running any more (collected in "
            "the game?) - moving on to the next start.");
        break;
      }
      // Only looks that led to an end request count as tries; those that went on waiting do not.
      if (++tries >= kEndTries) {
        give_up(fmt::format(
            "The finished session could not be collected after {} tries - moving on to the next "
            "start, which says what is blocking it (a career started by hand in the game blocks "
            "new sessions until it ends).",
            tries));
        break;
      }
    }
  }
  // After a successful end the hooks are held back here, because the session has to be counted
  // first. Otherwise nothing is left to count and the collect may run them itself.
  const u64 banked = it_collect_finished(runner, game, !ended);
  if (ended) {
    const bool over = it_session_limit_check(runner, plan);
    // The work runs even when the limit is reached, so the last career gets it too, but not when
    // the collect found no banked set.
    if (banked > 0) it_after_bank_work(runner);
    if (over) return ItNextStop{};
    return ItNextState{"idle"};
  }
  // Having given up leads to the next start, unless a stop was asked for meanwhile; a loop left
  // because of a stop ends the run.
  if (runner.gave_up && !runner.handle.stop_requested()) return ItNextState{"idle"};
  return ItNextStop{};
}

// Five failed banks: what the account holds decides the line, and the session is given up.
ItCycleNext give_up_collecting(ItRunner& runner, ItGameApi& game) {
  std::string line = fmt::format(
      "The finished session could not be collected after {} tries - moving on to the next start, "
      "which says what is blocking it.",
      runner.collect_failures);
  try {
    const DynValue career = it_load_info(game.load_index());
    // An empty career or one at turn -1 tells nothing about the cause, so the general line is
    // kept.
    if (career.is_object() && !career.members().empty() && !(career["turn"] == DynValue(-1))) {
      // A missing turn is read as 0 and one that is no integer gives nothing; both end in the line
      // that there is no career to collect.
      const std::optional<i64> turn =
          try_int(career["turn"].truthy() ? career["turn"] : DynValue(0));
      if (!turn || *turn <= 0) {
        line = "The account shows no career to collect - moving on to the next session.";
      } else if (*turn < kItLastTurn) {
        line = fmt::format(
            "The career on the account is at turn {} of {} - it is not the finished session (a "
            "career started in game or by career automation?). Moving on: Independent Training "
            "starts once that career is finished, banked or deleted.",
            *turn, kItLastTurn);
      } else {
        line = fmt::format(
            "A finished career (turn {}) is on the account but the game refused to bank it {} "
            "times - the next start banks it first; if that keeps failing, open the game once to "
            "the Independent Training results screen.",
            *turn, runner.collect_failures);
      }
    }
  } catch (const Error&) {
    // The first line stands.
  }
  it_status_log(runner.handle, line);
  // Starting again from 0 gives the next session its own full set of tries.
  runner.collect_failures = 0;
  return ItNextStatus{"idle", std::nullopt};
}

// Collects a finished session. Success counts it and leads to idle; failure waits, reads the
// status again and lets that answer choose between running, idle, another try and giving up.
ItCycleNext finished(ItRunner& runner, ItGameApi& game, ItRunPlan& plan) {
  if (std::exchange(runner.bank_hold_pending, false)) {
    const double hold = runner.hooks.pause_draw ? runner.hooks.pause_draw() : 0;
    if (hold > 0) {
      it_status_set(runner.handle, "finished", "banking",
                    fmt::format("Session finished — banking in {} min.", minutes_of(hold)));
      it_status_log(runner.handle,
                    fmt::format("Session finished — waiting {}s before collecting, the way a "
                                "person would.",
                                saturating_int(hold)));
      if (!it_wait(runner, hold)) return ItNextStop{};
    }
  }
  it_status_set(runner.handle, "finished", "collecting", "Session finished — collecting…");
  it_status_log(runner.handle, "Independent Training session finished.");
  // The after-bank work is turned off in this call and done below, once it_session_limit_check has
  // counted and saved the bank.
  if (it_end_and_bank(runner, game, plan.settings, false, false)) {
    runner.collect_failures = 0;
    const bool over = it_session_limit_check(runner, plan);
    it_after_bank_work(runner);
    if (over) return ItNextStop{};
    return ItNextAgain{"idle"};
  }
  // A session that vanished is neither a failed collect nor a completed session, so it does not
  // count towards the limit.
  if (runner.session_gone) {
    runner.collect_failures = 0;
    it_status_log(runner.handle,
                  "The finished session is no longer on the account (collected in the game?) - "
                  "moving on to the next session.");
    return ItNextState{"idle"};
  }
  ++runner.collect_failures;
  const double wait =
      runner.collect_failures < kSlowCollectAfter ? kCollectRetry : kCollectRetrySlow;
  // Compared for equality so that the line appears once in a row of failures.
  if (runner.collect_failures == kSlowCollectAfter) {
    it_status_log(runner.handle,
                  "Collecting has failed 5 times in a row — slowing to every 15 minutes and "
                  "checking what is on the account. The career stays on the account; nothing is "
                  "lost.");
  }
  it_status_set(runner.handle, std::nullopt, "retrying",
                fmt::format("Couldn't collect the finished session — retrying in {} min.",
                            static_cast<i64>(wait / 60)));
  if (!it_wait(runner, wait)) return ItNextStop{};

  DynValue reply = DynObject{};
  bool answered = true;
  {
    ItRunnerApi api = it_runner_api(runner, game);
    try {
      reply = api.status_load();
    } catch (const Error&) {
      answered = false;
    }
  }
  const ItProgress progress = it_progress_parse(reply, runner.clock_offset, runner.clock());
  const auto failure = last_status_failure(runner);
  // A failure without a code compares unequal to 205, so a read that got no answer is not taken
  // for this case.
  const bool code_205 = failure && *failure == 205;
  if (progress.state == "running") return ItNextStatus{"running", progress.seconds_left};
  // An idle state is believed when the read was answered or failed with this code. After another
  // failure it may only reflect the empty reply, and the run goes on trying to collect.
  if (progress.state == "idle" && (answered || code_205)) {
    it_status_log(runner.handle,
                  "The game reports no Independent Training session on this account any more, so "
                  "nothing of the finished session is left to collect - checking the account "
                  "before the next start.");
    runner.collect_failures = 0;
    return ItNextStatus{"idle", std::nullopt};
  }
  // The first four failures lead back here for another try; from the fifth on the account is
  // looked at and the session is given up.
  if (runner.collect_failures < kSlowCollectAfter) {
    return ItNextStatus{"finished", progress.seconds_left};
  }
  return give_up_collecting(runner, game);
}

// Picks its message from the last status read: answered but not understood, no answer at all, or
// refused with a code. It then waits and lets a fresh read decide the next step.
ItCycleNext unknown(ItRunner& runner, ItGameApi& game) {
  const auto failure = last_status_failure(runner);
  std::string message;
  if (!failure) {
    message = "Independent Training state wasn't recognised — re-checking.";
  } else if (!*failure) {
    message =
        "The game did not answer the Independent Training status read - re-checking in 5 min.";
  } else {
    message = fmt::format(
        "The game did not give the Independent Training status (code {}) - signing in again if "
        "needed and re-checking in 5 min.",
        **failure);
  }
  it_status_set(runner.handle, "unknown", "checking", message);
  if (!it_wait(runner, kRecheckSeconds)) return ItNextStop{};
  const ItProgress progress = it_status_reread(runner, game);
  return ItNextStatus{progress.state, progress.seconds_left};
}

}  // namespace

ItCycleNext it_cycle_step(ItRunner& runner, ItGameApi& game, ItRunPlan& plan,
                          const std::string& state, std::optional<double> seconds_left) {
  if (state == "idle") return it_session_loop(runner, game, plan);
  if (state == "running" && seconds_left.value_or(0) > 0) {
    // Without a learned clock offset the computed end may be wrong, so the server is asked
    // repeatedly instead.
    return runner.clock_offset_learned ? running_known(runner, game, *seconds_left)
                                       : running_unknown(runner, game, plan);
  }
  if (state == "finished") return finished(runner, game, plan);
  // Also reached by a running session with no time left or an unknown one, which is read again
  // after the wait instead of being taken for finished.
  return unknown(runner, game);
}

// Call once for each banked session, since every call adds one to the count. True means that the
// run is over and its status already says why.
bool it_session_limit_check(ItRunner& runner, ItRunPlan& plan) {
  ++plan.sessions_counted;
  runner.handle.status->lock()->sessions_completed = plan.sessions_counted;
  // Taken and cleared together, so the same fans cannot be added again for a later session.
  const i64 fans = std::exchange(runner.last_bank_fans, 0);
  // Saved before the target checks, so a program that stops during them still has this session
  // counted.
  progress_save(runner, plan);
  runner.session_banked = true;
  runner.last_bank_time = runner.clock().now();
  runner.last_activity = runner.last_bank_time;
  // A limit of 0 means none. It is compared with this run's own count, without the sessions of
  // earlier runs.
  if (plan.session_limit != 0 && plan.sessions_counted >= plan.session_limit) {
    it_status_log(runner.handle,
                  fmt::format("Reached the configured limit of {}.", plan.sessions_target));
    it_status_set(runner.handle, std::nullopt, "done", "Finished — session limit reached.");
    // A run that reached its goal must leave no progress to continue from.
    runner.record_store->delete_progress_record();
    return true;
  }
  // The drink check is handed over as a callback, so it_fan_target_check decides when it is asked.
  // A true answer ends the run just as the session limit does.
  if (it_fan_target_check(runner, plan.settings, fans, [&runner](const DynValue& preset) {
        return it_drink_limit_check(runner, preset);
      })) {
    runner.record_store->delete_progress_record();
    return true;
  }
  progress_save(runner, plan);  // with this bank's fans
  return false;
}

// An unset, zero, negative or non-integer setting comes out as 0 and means no limit; 2,000,000 is
// cut to 1,000,000. The limit is reached on equality: 30 drinks used with a limit of 30 stops
// further starts.
bool it_drink_limit_check(ItRunner& runner, const DynValue& preset) {
  const DynValue& setting = preset["it_drink_limit"];
  const std::optional<i64> given = setting.truthy() ? try_int(setting) : std::nullopt;
  const i64 limit = std::clamp<i64>(given.value_or(0), 0, kMostDrinks);
  if (limit < 1 || runner.drinks_used < limit) return false;
  it_status_log(runner.handle,
                fmt::format("Drink limit reached ({} of {} drinks) - no new session is started. "
                            "The career those drinks paid for still runs and is banked.",
                            runner.drinks_used, limit));
  it_status_set(runner.handle, std::nullopt, "done", "Finished — drink limit reached.");
  return true;
}

}  // namespace velmor::activities
