/*
 * Fetches the career's state from the server and blends command replies into the state already
 * known. career_state_load retries, signing in again or waiting out a refusal hold between
 * attempts, and ends in a hard reset when the attempts are used up. command_reply_settle falls
 * back on that reload when a reply says too little. Loaded replies are flattened first, so that
 * the rest finds chara_info in one place.
 */
#include "career/runner/state_reload.h"

#include <algorithm>

#include "career/events/event_settling.h"
#include "career/events/pending_events.h"
#include "career/runner/career_error.h"
#include "career/runner/career_runner.h"
#include "career/runner/status_log.h"
#include "career/state/reply_readers.h"
#include "core/value/value.h"
#include "game/api/career_api.h"
#include "roster/skill_purchase/skill_buyer.h"

namespace velmor::career {
namespace {

constexpr int kLoadAttempts = 8;
constexpr double kPauseAfterFailure = 10;
constexpr double kHoldCheckInterval = 2;
// Has to agree with the 30 minutes that the re-login message below promises.
constexpr double kReloginSpacing = 1800;
constexpr int kLoginRetries = 3;

DynValue load_once(CareerRunner& runner, PendingEvents events) {
  DynValue state = load_reply_flatten(runner.api.load_career());
  if (events == PendingEvents::Settle) state = with_events_settled(runner, std::move(state));
  // Reached only when loading and settling have both succeeded; a failed attempt skips the two
  // resets.
  runner.skill_buyer->reload_reset();
  runner.career.mant.since_reload = {};
  return state;
}

// Answers whether there was a hold to wait for.
bool wait_out_refusal_hold(CareerRunner& runner) {
  double left = runner.api.refusal_hold_left();
  if (left <= 0) return false;

  // One is added to the minutes, so a hold of 130 seconds is announced as 3 min and a very short
  // one not as 0.
  kRunnerLog.warn(
      "career state reload: the game's network is refusing this PC's connection (HTTP 403) - "
      "waiting {} min before trying again. If it keeps happening, the game may not be reachable "
      "from this network or region (a VPN or proxy can cause it too).",
      saturating_int(left / 60) + 1);
  // The time left is asked for again after each sleep of at most 2 seconds, so a hold that is
  // lifted or prolonged meanwhile is followed.
  for (; left > 0 && !runner.run_state.stop_requested(); left = runner.api.refusal_hold_left()) {
    runner.clock.sleep(std::min(left, kHoldCheckInterval));
  }
  return true;
}

void prepare_next_attempt(CareerRunner& runner, const Error& error, int attempt) {
  // A successful sign-in or a waited-out hold leads to the next attempt without the fixed pause,
  // but the failed attempt still counts.
  if (is_session_expired(error) && mid_career_relogin(runner)) return;
  if (wait_out_refusal_hold(runner)) return;

  kRunnerLog.warn("career state reload failed (attempt {}/{}): {}", attempt, kLoadAttempts,
                  error.what());
  // No pause follows the last attempt, since the hard reset comes next: 8 plain failures cost 7
  // pauses, or 70 seconds.
  if (attempt < kLoadAttempts) runner.clock.sleep(kPauseAfterFailure);
}

bool outlives_a_reply(std::string_view data_key) {
  return data_key == "race_condition_array" || data_key.ends_with("_data_set");
}

}  // namespace

DynValue career_state_load(CareerRunner& runner, PendingEvents events) {
  for (int attempt = 1; attempt <= kLoadAttempts; ++attempt) {
    try {
      return load_once(runner, events);
    } catch (const Error& error) {
      if (runner.run_state.stop_requested() || is_user_stop(error)) throw;
      prepare_next_attempt(runner, error, attempt);
      // The preparation may have slept, so a stop requested meanwhile ends the loop here with the
      // failure that led to it.
      if (runner.run_state.stop_requested()) throw;
    }
  }
  kRunnerLog.warn("career state reload exhausted, falling back to hard_reset");
  return load_reply_flatten(runner.api.hard_reset());
}

DynValue with_events_settled(CareerRunner& runner, DynValue reply) {
  if (!unchecked_events_get(reply)) return reply;
  return pending_events_settle(runner, std::move(reply));
}

DynValue command_reply_settle(CareerRunner& runner, const DynValue& previous, DynValue reply) {
  if (!reply["data"]["chara_info"].truthy()) return career_state_load(runner);

  DynObject& data = reply.slot("data").ensure_object();
  // With home_info the reply stands by itself and takes from the previous state only the lasting
  // members that it lacks.
  if (data["home_info"].truthy()) {
    for (const auto& [key, value] : previous["data"].members()) {
      if (outlives_a_reply(key) && !data.contains(key)) data.set(key, value);
    }
    return with_events_settled(runner, std::move(reply));
  }

  // Back at the turn's commands, but without them: only a reload can tell what they are.
  const i64 playing_state = py_int_or_zero(data["chara_info"].get("playing_state"));
  if (playing_state == playing::kChoosing && !unchecked_events_get(reply)) {
    return career_state_load(runner);
  }

  DynObject merged = previous["data"].members();
  // Left in, the previous state's events would look pending again whenever the reply doesn't carry
  // this key.
  merged.remove("unchecked_event_array");
  for (auto& [key, value] : data) merged.set(key, std::move(value));
  data = std::move(merged);
  return with_events_settled(runner, std::move(reply));
}

DynValue load_reply_flatten(DynValue reply) {
  constexpr std::string_view kCommon = "single_mode_load_common";
  if (!reply["data"][kCommon].is_object() || reply["data"]["chara_info"].truthy()) return reply;

  DynObject& data = reply.slot("data").ensure_object();
  DynValue common = *data.remove(kCommon);
  // Members already at the top level win over those of the common block.
  for (auto& [key, value] : common.ensure_object()) data.set_default(key, std::move(value));
  return reply;
}

bool mid_career_relogin(CareerRunner& runner) {
  if (runner.run_state.stop_requested()) return false;
  const double now = runner.clock.now();
  if (runner.last_relogin_at && now - *runner.last_relogin_at < kReloginSpacing) return false;
  // Set before the attempt, so a failed sign-in uses up the spacing too: after one at 1000 s, the
  // next is possible from 2800 s. It is kept on the runner, so the spacing also holds across
  // careers.
  runner.last_relogin_at = now;

  turn_detail_log(runner, "relogin", runner_current_turn(runner),
                  "The game session expired mid-career (the account was opened somewhere else, or "
                  "it idled out) - signing in again. If you are playing right now the game will "
                  "offer to reconnect; Velmor will not do this again for 30 minutes.");
  try {
    runner.api.login(kLoginRetries);
  } catch (const Error& error) {
    kRunnerLog.error("Mid-career re-login failed: {}", error.what());
    return false;
  }
  kRunnerLog.warn("Mid-career re-login succeeded; resuming the career.");
  return true;
}

LivenessVerdict post_finish_liveness_check(CareerRunner& runner) {
  DynValue reply;
  try {
    reply = load_reply_flatten(runner.api.load_career());
  } catch (const Error& error) {
    kRunnerLog.debug("post-finish liveness check failed: {}", error.what());
    return LivenessVerdict::Unknown;
  }
  const DynValue& data = reply.get("data");
  // An answer with turn 0 counts as finished even without the finished mark, while a failed
  // request proves nothing and stays Unknown.
  const bool alive = !career_is_finished(data) && chara_info_turn(data) > 0;
  return alive ? LivenessVerdict::Alive : LivenessVerdict::Finished;
}

}  // namespace velmor::career
