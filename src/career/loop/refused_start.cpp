/*
 * Chooses what follows a refused start: play a career that is already open, try again, wait, or
 * end the run. career_resume sorts the refusal by its detail text and by flags in the answer, in
 * an order that matters because one text can fit several cases. What no remedy settles becomes a
 * strike in failed_start_count. The new pair of parents and the veteran clean-up are each allowed
 * once per start through StartAttemptState, while resumes are counted on the loop and so outlast a
 * single start.
 */
#include "career/loop/refused_start.h"

#include <algorithm>

#include "career/loop/box_cleanup.h"
#include "career/loop/tp_wait.h"
#include "career/start/account_view.h"
#include "career/start/parents_check.h"
#include "career/start/start_rules.h"
#include "core/time/clock.h"

namespace velmor::career {
namespace {

constexpr i64 kMaxActiveResumes = 3;

// No retry can cure these.
bool is_hard_refusal(std::string_view detail) {
  constexpr std::string_view kWordings[] = {"Max Capacity or full", "daily rental limit",
                                            "Session Expired", "Game is updated"};
  return std::ranges::any_of(kWordings, [&](auto wording) { return contains(detail, wording); }) ||
         detail.starts_with("Looping paused: ") || is_trainee_clash(detail);
}

// Null when the server has none.
DynValue open_career_load(StartContext& context) {
  const DynValue reply = context.api.load();
  return active_career_of(account_load_take(context, reply_data_or_empty(reply)));
}

bool landed_start_resume(CareerLoop& loop, const DynValue& career) {
  kConsoleLog.info(
      "[RESUME] The start was refused but a career IS active on the server (turn {}) - the start "
      "landed before the refusal. Resuming it instead of starting another.",
      career["turn"]);
  try {
    // The career's own scenario comes first, then the preset's when the career names none, and the
    // constant when neither gives a number.
    loop.career_reload(
        py_int_or(py_or(career["scenario_id"], loop.preset["scenario_id"]), kUnnamedScenarioId));
    return true;
  } catch (const Error& error) {
    kConsoleLog.info("[RESUME] Could not load the active career: {}", error.message());
    return false;
  }
}

void refused_pair_record(StartContext& context, const RunCareerRequest& request) {
  // Failing to record the pair costs only a log line, as the refusal itself still has to be dealt
  // with.
  try {
    roster::rejected_parents_record(context.rejected_parents_path(), request.card_id,
                                    {request.parent_id_1, request.parent_id_2}, context.clock.now(),
                                    console_line);
  } catch (const Error& error) {
    kConsoleLog.info("[REJECTED-PARENTS] could not record the pair: {}", error.message());
  }
}

// Answers whether the next try will have other parents.
bool refused_pair_handle(CareerLoop& loop, StartAttemptState& attempts) {
  RunCareerRequest& request = loop.request;
  // With a borrowed parent in the request, the refusal may not be due to the two own ones, so only
  // a pair of own parents is recorded.
  if (request.card_id == 0 || !request.has_two_own_parents() || request.has_borrowed_parent()) {
    return false;
  }
  // Recorded before the check for a used retry, so a second refused pair is learned as well, even
  // though it earns no further try. It also has to precede the new pick, which could otherwise
  // choose the same pair again.
  refused_pair_record(loop.context, request);
  if (attempts.pair_retry_used) return false;

  // Here the request keeps its parents; the picking is left to the next start, which is why only
  // the other branch writes new ids.
  if (loop.context.looping_picks_parents()) {
    kConsoleLog.info(
        "[LOOP] The game refused parents #{} + #{} for card {} (102) - the pair is on the learned "
        "list now; the retried start re-picks.",
        request.parent_id_1, request.parent_id_2, request.card_id);
  } else {
    if (!loop.preset["auto_swap_rejected_parents"].truthy()) return false;
    const auto pair =
        parent_pair_replace(loop.context, request, {{request.parent_id_1, request.parent_id_2}});
    if (!pair) return false;
    kConsoleLog.info(
        "[REJECTED-PARENTS] auto_swap_rejected_parents is ON - retrying the start ONCE with "
        "auto-selected pair ({}, {}) (was ({}, {})).",
        pair->first, pair->second, request.parent_id_1, request.parent_id_2);
    // Comes after the message, which still needs the old ids.
    std::tie(request.parent_id_1, request.parent_id_2) = *pair;
  }
  // Set only once a retry is certain; the early returns above leave it unused.
  attempts.pair_retry_used = true;
  return true;
}

// The game's "wrong state" means an open career, or else that it objects to the parents.
std::optional<StartOutcome> wrong_state_handle(CareerLoop& loop, StartAttemptState& attempts,
                                               std::string_view detail) {
  DynValue career;
  try {
    career = open_career_load(loop.context);
  } catch (const Error& error) {
    kConsoleLog.info("[RESUME] Could not check for an active career: {}", error.message());
    // No outcome means that career_resume goes on to its other remedies.
    return std::nullopt;
  }
  // The parents are blamed only when the server has no open career. One that is open but fails to
  // load ends in no outcome, without putting a pair on the rejected list.
  if (career.truthy()) {
    if (landed_start_resume(loop, career)) return StartOutcome::Started;
  } else if (mentions_code_102(detail) && refused_pair_handle(loop, attempts)) {
    return StartOutcome::Retry;
  }
  return std::nullopt;
}

// The attempt is counted before anything is loaded, so failed resumes use up the allowance as
// well. That keeps a career that cannot be loaded from being tried without end.
bool active_career_resume(CareerLoop& loop) {
  kConsoleLog.info(
      "[*] A career is still active on the server - resuming it instead of starting a new one "
      "({}/3).",
      ++loop.active_resumes);
  try {
    const DynValue career = open_career_load(loop.context);
    if (!career.truthy()) return false;
    loop.career_reload(py_int_or(career["scenario_id"], kUnnamedScenarioId));
    return true;
  } catch (const Error& error) {
    kConsoleLog.info("[!] Could not resume the active career: {}", error.message());
    return false;
  }
}

bool full_box_clean(CareerLoop& loop, StartAttemptState& attempts, std::string_view detail) {
  // The order of the tests matters: the one try is spent only on a refusal that a clean-up applies
  // to, and it is spent before the work begins, so a clean-up that makes no room is not repeated.
  return box_cleanup_applies(loop.context, detail) &&
         !std::exchange(attempts.veteran_clean_tried, true) &&
         veteran_box_make_room(loop.system, run_request_parent_ids(loop.request));
}

StartOutcome hard_refusal_stop(CareerLoop& loop, std::string_view detail) {
  return loop_stop_note(
      loop,
      fmt::format("Stopping auto-restart loop after {}/{} run(s): {}", loop.careers_done,
                  loop.run_limit != 0 ? std::to_string(loop.run_limit) : "∞", detail),
      detail);
}

// Uses the same attempts.failures as start_failure_handle, so refusals and thrown errors add up
// towards one limit.
StartOutcome failed_start_count(CareerLoop& loop, StartAttemptState& attempts,
                                const std::string& detail) {
  kConsoleLog.info("Failed to start career ({}/3): {}", ++attempts.failures, detail);
  if (attempts.failures < kMaxStartFailures) return reload_and_retry(loop);
  return loop_stop_note(loop, "Failed to start career 3 times. Stopping auto-restart loop.",
                        "Start failed 3x: " + detail);
}

}  // namespace

bool mentions_code_102(std::string_view detail) {
  const std::string text = ascii_lower(detail);
  // Only where the code ends: "error 1020" is another code.
  const auto names_it = [&](std::string_view wording) {
    // A match that a digit follows is passed over and the search goes on. In "error 1020, error
    // 102" the hit at 0 is followed by another 0, while the one at 12 ends the text and answers
    // true.
    for (size_t at = text.find(wording); at != std::string::npos; at = text.find(wording, at + 1)) {
      const size_t after = at + wording.size();
      if (after == text.size() || !is_ascii_digits(text.substr(after, 1))) return true;
    }
    return false;
  };
  return names_it("error 102") || names_it("result_code: 102");
}

StartOutcome career_resume(CareerLoop& loop, StartAttemptState& attempts, const DynValue& answer) {
  const std::string detail = py_str_or_empty(answer["detail"]);
  // Waits without counting a strike, so this answer alone never ends the run; a stop request does.
  if (answer["pin_not_offered"].truthy()) {
    kConsoleLog.info("[FRIEND] {} Looking again in {} min.", detail, kPatientRetryMinutes);
    return retry_after(loop, kPatientRetryMinutes * 60);
  }
  if (mentions_code_102(detail) || contains(detail, "already active")) {
    // Only a settled outcome returns here. Otherwise the same detail is tested against the cases
    // below.
    if (const auto outcome = wrong_state_handle(loop, attempts, detail)) return *outcome;
  }
  // Must come before the hard refusals, since a full box is among them and would end the run
  // before its clean-up was tried.
  if (full_box_clean(loop, attempts, detail)) return StartOutcome::Retry;
  if (contains(detail, "Not enough TP")) return tp_wait(loop, detail);
  if (is_hard_refusal(detail)) return hard_refusal_stop(loop, detail);
  // The count is tested first, so after three resumes with no step played in between the refusal
  // goes on to the cases below.
  if (contains(detail, "active career was found") && loop.active_resumes < kMaxActiveResumes &&
      active_career_resume(loop)) {
    return StartOutcome::Started;
  }

  Looping* looping = loop.context.hooks.looping;
  // Reached only by refusals that nothing above has settled. An answer marked needs_attention gets
  // no new pick and goes straight to the strike count.
  if (looping && !answer["needs_attention"].truthy() &&
      looping->pick_after_refusal(loop.request, detail, /*pick_again=*/true)) {
    // The strikes so far belong to the choice that was refused; the new pick starts again from
    // zero.
    attempts.failures = 0;
    return retry_after(loop, kStartRetryPause);
  }
  return failed_start_count(loop, attempts, detail);
}

}  // namespace velmor::career
