/*
 * Deletes an unfinished career through the session API so that a training session can start. Both
 * entry points work in the same order: check the career, point the API at its scenario, send a
 * forced finish, then load the account again. That last load decides the answer, not the reply to
 * the finish. The two differ in which careers they turn down, in how they report to the log, and
 * in that the discard also clears the caller's copy of the career.
 */
#include "activities/independent_training/sessions/blocking_career.h"

#include <fmt/format.h>

#include "activities/independent_training/sessions/it_game_api.h"
#include "activities/independent_training/sessions/session_progress.h"
#include "core/value/value.h"
#include "data/tables/record_values.h"

namespace velmor::activities {

namespace {

// The game's answer to deleting a career that is already gone.
constexpr i64 kNoCareer = 1453;
// The scenarios whose career requests this program can send.
constexpr i64 kFirstScenario = 1;
constexpr i64 kLastScenario = 5;

// A failed load answers false: an account that can't be read counts as still holding the career,
// so no session is started on a guess.
bool account_has_no_career(ItSessionApi& api) {
  try {
    return it_load_info(api.load_index()).size() == 0;
  } catch (const Error&) {
    return false;
  }
}

}  // namespace

bool it_blocking_career_delete(const ItSessionLog& log, ItSessionApi& api, i64 turn,
                               const DynValue& career) {
  // 0 means that the scenario is missing or not a number. Such a career passes the range check,
  // and the finish goes to whichever scenario the API has selected.
  const i64 scenario = career.is_object() ? career["scenario_id"].as_int().value_or(0) : 0;
  if (scenario != 0 && (scenario < kFirstScenario || scenario > kLastScenario)) {
    log.announce(fmt::format(
        "A career in scenario {} is on this account, and this version of Velmor cannot drive that "
        "scenario - no career call was sent for it (it would have gone to another scenario's "
        "endpoint). Finish or delete it in the game, or update Velmor.",
        scenario));
    return false;
  }
  log.say(fmt::format(
      "A career is mid-run on this account (turn {}) and blocks Independent Training. \"When a "
      "career is blocking training\" is set to delete it - deleting it and starting a new session.",
      turn));
  // Has to come before the finish, which is sent to the endpoints of the selected scenario.
  if (scenario != 0) api.select_scenario(static_cast<u64>(scenario));
  try {
    // An unknown turn, given as 0, is sent as turn 1; other turns go out as they are.
    api.finish(turn == 0 ? 1 : turn, true, 0);
  } catch (const Error& error) {
    // A career that is already gone is no failure here: the account check below settles it.
    if (it_error_code(error) != kNoCareer) {
      log.announce(
          fmt::format("Could not delete the career blocking Independent Training ({}). Delete it "
                      "from the Dashboard or in game.",
                      error.what()));
      return false;
    }
  }
  if (account_has_no_career(api)) {
    log.say("The blocking career was deleted. Starting the session now.");
    return true;
  }
  log.announce(
      "The game did not delete the career blocking Independent Training - it is still on the "
      "account. Delete it from the Dashboard or in game.");
  return false;
}

bool it_blocking_career_discard(const ItSessionLog& log, ItSessionApi& api,
                                std::optional<DynValue>& blocking_career) {
  // Without a career this is an empty object, whose turn reads as 0, so the check below refuses
  // it.
  const DynValue info = blocking_career.value_or(DynValue(DynObject{}));
  const auto turn = data::py_int_or_zero_opt(info["turn"]);
  // An unreadable turn, one below 1 or one at or past kItLastTurn is refused before a request is
  // sent, so a career at its last turn is left alone.
  if (!turn || *turn < 1 || *turn >= kItLastTurn) return false;
  const i64 scenario = data::py_int_or_zero_opt(info["scenario_id"]).value_or(0);

  log.say(
      fmt::format("Auto-discard is ON for this account, so the unfinished career (turn {} of {}) "
                  "is being DELETED to unblock Independent Training. This cannot be undone - "
                  "everything that career had earned is gone.",
                  *turn, kItLastTurn));
  if (scenario != 0) api.select_scenario(static_cast<u64>(scenario));
  try {
    api.finish(*turn, true, 0);
  } catch (const Error& error) {
    if (it_error_code(error) != kNoCareer) {
      log.say(
          fmt::format("Could not delete the blocking career at turn {} of {} ({}) - leaving it "
                      "alone; finish or quit it in the game instead.",
                      *turn, kItLastTurn, error.what()));
      return false;
    }
  }
  // Stays "?" in the message when the account can't be loaded again or its turn can't be read.
  std::string still_at = "?";
  try {
    const DynValue career = it_load_info(api.load_index());
    if (career.size() == 0) {
      // Cleared only once the account shows no career, so after a failure the caller still holds
      // it.
      blocking_career.reset();
      log.say(
          "The blocking career was deleted; starting a fresh Independent Training session now.");
      return true;
    }
    still_at = py_str(career["turn"]);
  } catch (const Error&) {
  }
  log.say(
      fmt::format("The game did not delete the blocking career - it is still on the account (turn "
                  "{}). Finish or quit it in the game instead.",
                  still_at));
  return false;
}

}  // namespace velmor::activities
