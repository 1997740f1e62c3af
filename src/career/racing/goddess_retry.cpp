/*
 * Runs a lost goddess race again by spending continues, until it is won, the limit is reached or
 * something stops it. goddess_retry hands the start reply to a GoddessRetry object, whose loop
 * checks for a continue, spends it, settles the events that follow and starts the race anew. The
 * steps share reply_ and place_: a new start replaces both, and reply_ is emptied when the old
 * start may no longer hold. A refusal or break-off also sets goddess_retries_off, which ends
 * retries for the rest of the run.
 */
#include "career/racing/goddess_retry.h"

#include <algorithm>

#include "career/racing/continues.h"
#include "career/racing/race_replay.h"
#include "career/runner/career_error.h"
#include "career/runner/career_runner.h"
#include "career/runner/state_reload.h"
#include "career/runner/status_log.h"
#include "core/value/value.h"
#include "game/api/career_api.h"
#include "game/api/game_error.h"

namespace velmor::career {
namespace {

// An upper bound on top of the user's limit: clock_use_limit 99 allows 3 re-runs, and 2 allows 2.
constexpr i64 kMaxGoddessRetries = 3;

// The replay of a goddess race lies in the scenario's data set, or else where any race has it.
i64 goddess_place_read(const DynValue& reply) {
  const i64 place = race_start_read(DynObject{{"data", reply["data"]["venus_data_set"]},
                                              {"data_headers", reply["data_headers"]}});
  // kUnreadableRank and above mean that no place was found, so the whole reply is tried next.
  return place < kUnreadableRank ? place : race_start_read(reply);
}

// A goddess race cannot be ticked for retry, so clocks go to it only when they go to every race.
bool retries_wanted(CareerRunner& runner) {
  return runner.career.settings["_capture_goddess_retry"].truthy() ||
         runner.run_state.lock()->burn_clocks.truthy();
}

bool shows_trainee(const DynValue& reply) { return reply["data"]["chara_info"].truthy(); }

// Whether the request surely changed nothing, unlike one that got no answer.
bool is_clean_refusal(const Error& error) {
  // An error with a game code, or of type AuthError, counts as a refusal; any other kind leaves
  // open whether the continue was spent.
  const auto* refusal = dynamic_cast<const game::GameApiError*>(&error);
  return refusal && (refusal->code() || refusal->type() == game::GameApiError::Type::AuthError);
}

class GoddessRetry {
 public:
  GoddessRetry(CareerRunner& runner, i64 turn, i64 is_short, DynValue start_reply)
      : runner_(runner),
        turn_(turn),
        is_short_(is_short),
        reply_(std::move(start_reply)),
        place_(goddess_place_read(reply_)) {}

  // Consumes the object, since reply_ is moved out. The counters are read after may_retry agrees,
  // so a race that stays as it is costs no look at the account.
  DynValue run(const DynValue& state_before) && {
    if (may_retry()) retry(clock_counters_read(runner_, state_before));
    return std::move(reply_);
  }

 private:
  void goddess_log(std::string_view text, LogLevel level = LogLevel::Info) {
    kRunnerLog.log(level, text);
    turn_detail_log(runner_, "goddess_retry", turn_, text);
  }

  // Each of the next three tells why the retries end, and answers false.
  bool keep(std::string_view reason) {
    goddess_log(fmt::format("GODDESS RETRY t{}: place {} kept {}", turn_, place_, reason));
    return false;
  }

  bool refused(i64 type, std::string_view code_text) {
    runner_.clock_stops.goddess_retries_off = true;
    goddess_log(fmt::format("GODDESS RETRY refused: code {} on t{} type {} - goddess retries off "
                            "for this run; the race is finished as lost",
                            code_text, turn_, type),
                LogLevel::Warning);
    return false;
  }

  bool broke_off(std::string_view what) {
    runner_.clock_stops.goddess_retries_off = true;
    goddess_log(
        fmt::format("GODDESS RETRY t{}{} - retries off, re-reading the career", turn_, what),
        LogLevel::Warning);
    return false;
  }

  bool may_retry() {
    if (place_ <= 1) return false;
    if (place_ >= kUnreadableRank) {
      goddess_log(fmt::format("GODDESS RETRY t{}: result unreadable - no retry", turn_));
      return false;
    }
    if (runner_.clock_stops.goddess_retries_off) {
      return keep("- retries are off for this run (an earlier retry was refused)");
    }
    return clock_policy_read(runner_.career.settings) != ClockPolicy::Never ||
           keep("- clock policy is 'never use clocks'");
  }

  void retry(ClockCounters counters) {
    const i64 limit = std::min(counters.rerun_limit, kMaxGoddessRetries);
    while (place_ > 1 && place_ < kUnreadableRank && counters.reruns < limit) {
      if (runner_.run_state.stop_requested() || !continue_available(counters)) return;
      // Kept for the log of the re-run: spending can change next_type, for instance when the last
      // free continue goes.
      const i64 type = counters.next_type();
      if (!spend_continue(counters) || !start_again(type)) return;
      ++counters.reruns;
    }
    // The loop also ends at once when the limit is 0, and reruns > 0 then keeps the log from
    // speaking of retries that were not made.
    if (place_ > 1 && counters.reruns > 0 && counters.reruns >= limit) {
      keep(fmt::format("after {} retries (the limit)", counters.reruns));
    }
  }

  bool continue_available(ClockCounters& counters) {
    if (!counters.any_left()) return keep("- no continue left this career");
    return continue_affordable(runner_, counters, turn_) ||
           keep("- no free continue and no alarm clock on hand");
  }

  bool spend_continue(ClockCounters& counters) {
    const i64 type = counters.next_type();
    DynValue granted;
    try {
      granted = runner_.api.scenario_call(
          "venus_race_continue", DynObject{{"current_turn", turn_}, {"continue_type", type}});
    } catch (const Error& error) {
      if (is_user_stop(error)) throw;
      // After a clean refusal the last start still holds, so its reply stays and the race can be
      // finished with that result. After another error it may be stale, and the empty reply tells
      // the caller to read the career again.
      if (!is_clean_refusal(error)) reply_ = DynObject{};
      const DynValue code = game::game_error_code(error);
      return refused(type, fmt::format("{} ({})", py_str_or(code, "none"), error.what()));
    }
    // From here the old start is void: reply_ stays empty through the failures below and is filled
    // again by start_again, once a start shows chara_info.
    reply_ = DynObject{};
    if (!shows_trainee(granted)) {
      return refused(type, "none (success, but no chara_info in the reply)");
    }
    continue_spent(runner_, counters, granted["data"]);
    try {
      with_events_settled(runner_, std::move(granted));
      return true;
    } catch (const Error& error) {
      if (is_user_stop(error)) throw;
      return broke_off(fmt::format(": the continue's events failed ({})", error.what()));
    }
  }

  bool start_again(i64 type) {
    rerun_pause(runner_);
    const std::string step = fmt::format(" type {}: the race start after the continue", type);
    DynValue start;
    try {
      start = runner_.api.scenario_call(
          "venus_race_start", DynObject{{"current_turn", turn_}, {"is_short", is_short_}});
    } catch (const Error& error) {
      if (is_user_stop(error)) throw;
      return broke_off(fmt::format("{} failed ({})", step, error.what()));
    }
    if (!shows_trainee(start)) return broke_off(step + " had no chara_info");

    reply_ = std::move(start);
    place_ = goddess_place_read(reply_);
    goddess_log(fmt::format("GODDESS RETRY t{} type {} -> place {}", turn_, type, place_));
    return true;
  }

  CareerRunner& runner_;
  i64 turn_;
  i64 is_short_;
  DynValue reply_;  // of the last start; empty while the game may have moved on from it
  // Has to be declared after reply_, as members are initialised in that order and the constructor
  // reads the place from reply_.
  i64 place_;
};

}  // namespace

DynValue goddess_retry(CareerRunner& runner, const DynValue& state_before, i64 turn, i64 is_short,
                       DynValue start_reply) {
  if (!retries_wanted(runner)) return start_reply;
  return GoddessRetry(runner, turn, is_short, std::move(start_reply)).run(state_before);
}

}  // namespace velmor::career
