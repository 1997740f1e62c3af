/*
 * Decides what the run does after a career broke off with an error: stop, run the career again, or
 * go on to the next. career_recover first looks for causes that a resume cannot cure, then sits
 * out a refusal hold or counts the failure, and stops at the limit. What remains goes to
 * resume_attempt, which reloads the career the server still shows, or checks whether the server
 * finished it. loop.failures carries the count and the last failure from one call to the next.
 */
#include "career/recovery/career_recover.h"

#include <algorithm>

#include "career/loop/after_career.h"
#include "career/recovery/career_abandon.h"
#include "career/recovery/reauthenticate.h"
#include "career/start/account_view.h"
#include "career/start/parents_check.h"
#include "career/turn/step_recovery.h"
#include "core/ranges.h"
#include "core/settings/setting_values.h"
#include "core/value/lenient.h"

namespace velmor::career {
namespace {

constexpr i64 kMaxFailures = 3;
constexpr double kPauseBeforeResume = 5;

// What the user is told after the failure's own text; nothing when the run can go on.
std::optional<std::string_view> stuck_race_advice(CareerLoop& loop, const DynValue& status,
                                                  std::string_view text) {
  // The failure is recognised by its wording, so rewording the message where it is raised would
  // switch this test off.
  if (contains(text, "Unity team race stuck at turn")) {
    return " Resuming would hit the same wall, so the run loop is stopping. Open the game, play "
           "this team race by hand, then press RUN CAREER to carry on — the career itself is "
           "intact.";
  }
  // The delete is tried as part of the condition. If it succeeds there is no advice to give, and
  // the run goes on to look for an active career.
  if (contains(text, "Race progress stuck at turn") && !career_auto_abandon(loop, status, text)) {
    return " Resuming would land on the same race and fail identically, so the run loop is "
           "stopping. Open the game and finish this race by hand, or use Delete Career. To keep "
           "the loop running unattended through this, enable 'Abandon stuck careers' under Auto "
           "Restart.";
  }
  return std::nullopt;
}

// The error code or the text is enough on its own, so a status without a known code is still
// recognised by its message.
bool session_has_ended(const DynValue& status, std::string_view text) {
  return contains(result_code::kSessionEndedCodes, status["last_error_code"].as_int()) ||
         contains(text, "Session Expired") || contains(text, "restart Velmor");
}

bool game_was_updated(const DynValue& status, std::string_view text) {
  return status["last_error_code"].as_int() == result_code::kGameUpdated ||
         contains(text, "Game Updated");
}

// Answers whether there was a hold.
bool refusal_hold_sit_out(CareerLoop& loop) {
  StartContext& context = loop.context;
  double left = context.api.refusal_hold_left();
  if (left <= 0) return false;
  // Whole minutes plus one, so that the wait is not understated: 130 seconds left are announced as
  // 3 min.
  kConsoleLog.info(
      "[!] The game's network is refusing this PC's connection (HTTP 403). Waiting {} min, then "
      "trying again - this does not count as a failure. If it keeps happening, the game may not be "
      "reachable from this network or region (a VPN or proxy can cause it too).",
      saturating_int(left / 60) + 1);
  // The time left is asked for again after each sleep, since the hold may have changed meanwhile.
  // An interrupted sleep ends the wait early, and the sleep in resume_attempt is where a manual
  // stop is answered.
  while (left > 0 && context.slot.sleep(context.clock, left))
    left = context.api.refusal_hold_left();
  return true;
}

// A failure with the same turn and text as the last one adds two. The first brings the count to 1
// and its repeat to 3, which is already kMaxFailures, while differing failures take three rounds
// to get there.
void failure_count(FailureCount& failures, i64 turn, const std::string& text) {
  std::pair failure{turn, text};
  if (failures.last == failure) {
    ++failures.count;
    kConsoleLog.info(
        "[!] The resume landed on the same failure at turn {} - counting it double; resuming "
        "cannot fix a deterministic wall.",
        turn);
  }
  failures.last = std::move(failure);
  ++failures.count;
}

void career_reload_fallback(CareerLoop& loop, const Error& load_error) {
  kConsoleLog.info("Recovery load failed: {}", load_error.message());
  kConsoleLog.info("Attempting direct load_career fallback...");
  try {
    const i64 requested = loop.request.scenario_id;
    // A requested scenario of 0 stands for none, and the one in the settings is used instead.
    loop.career_reload(requested != 0 ? requested : current_scenario_id(loop.context.settings));
    kConsoleLog.info("Successfully reloaded active career via fallback.");
  } catch (const Error& error) {
    kConsoleLog.info("Fallback recovery failed: {}", error.message());
  }
}

// The veteran that the lost career left, when the server finished it after all.
std::optional<i64> unseen_veteran(CareerLoop& loop) {
  // The marker holds the highest veteran id known for a card. Without one for this very card, a
  // new veteran could not be told from an old one, so the answer is nothing.
  const auto marker = loop.context.note.lock()->veteran_marker;
  if (!marker || marker->card_id != loop.request.card_id) return std::nullopt;
  DynValue reply;
  try {
    reply = loop.context.api.trained_chara_list();
  } catch (const Error& error) {
    // The reply stays null after an error, so the loop below finds no rows and no veteran is
    // reported.
    kConsoleLog.info("[RESUME] Could not check whether the career finished: {}", error.message());
  }
  i64 newest = 0;
  for (const DynValue& veteran : reply["data"]["trained_chara_array"].items()) {
    if (is_temporary_copy(veteran) || quiet_int(veteran["card_id"]) != marker->card_id) continue;
    newest = std::max(newest, quiet_int(veteran["trained_chara_id"]));
  }
  // With a marker of 120, ids 118, 120 and 123 give 123; if 120 is still the highest, the career
  // left no veteran.
  if (newest <= marker->highest_veteran_id) return std::nullopt;
  return newest;
}

LoopStep finished_on_server(CareerLoop& loop, DynValue status, i64 veteran_id) {
  // The career counts as finished after all, so its earlier failures must not weigh on the next
  // one.
  loop.failures = {};
  kConsoleLog.info(
      "[RESUME] The career ended on the server: its new veteran #{} is on the account - counting "
      "it as a finished career.",
      veteran_id);
  status.set("finished", true);
  DynValue& summary = status.slot("career_summary");
  // Ids that the summary already holds are kept; only missing or zero ones are filled in.
  if (quiet_int(summary["trained_chara_id"]) == 0) summary.set("trained_chara_id", veteran_id);
  if (quiet_int(summary["card_id"]) == 0) summary.set("card_id", loop.request.card_id);
  // From here it is handled like any finished career: a returned text stops the run, and none lets
  // it go on.
  const auto stop_text = career_cycle_loop(loop, status);
  return stop_text ? loop.stop_with_notice(*stop_text, status) : LoopStep::Between;
}

LoopStep resume_attempt(CareerLoop& loop, const DynValue& status) {
  StartContext& context = loop.context;
  if (loop.failures.count == 0) {
    kConsoleLog.info("Checking for anything left to resume...");
  } else {
    kConsoleLog.info("Attempting to resume crashed career (Fail {}/3)...", loop.failures.count);
  }
  // The pause doubles as the place where a manual stop is noticed, before anything is sent to the
  // server.
  if (!context.slot.sleep(context.clock, kPauseBeforeResume)) return loop.stop(kManualStop);
  try {
    const DynValue reply = context.api.load();
    const DynValue home = account_load_take(context, reply_data_or_empty(reply));
    if (const DynValue& career = active_career_of(home); career.truthy()) {
      loop.career_reload(py_int_or(career["scenario_id"], kUnnamedScenarioId));
      kConsoleLog.info("Successfully reloaded active career.");
      return LoopStep::RunAgain;
    }
  } catch (const Error& error) {
    // Reached when either the account load or the reload of the career failed. The answer is
    // RunAgain even if the fallback fails too.
    career_reload_fallback(loop, error);
    return LoopStep::RunAgain;
  }
  kConsoleLog.info("No active career found after error. Proceeding to start a new one.");
  // No active career can also mean that the server completed it before the error, so this is
  // checked before the career is given up as lost.
  const auto veteran_id = unseen_veteran(loop);
  return veteran_id ? finished_on_server(loop, status, *veteran_id) : LoopStep::Between;
}

}  // namespace

LoopStep career_recover(CareerLoop& loop, const DynValue& status) {
  const std::string text = py_str(status["last_error"]);
  if (const auto advice = stuck_race_advice(loop, status, text)) {
    kConsoleLog.info("[!] {}{}", text, *advice);
    return loop.stop(text + std::string(*advice), status);
  }

  const bool signed_out = session_has_ended(status, text);
  // An ended session stops the run only if signing in again fails; the test for a game update is
  // made only when the session has not ended.
  if (signed_out ? !reauthenticate(loop, text) : game_was_updated(status, text)) {
    kConsoleLog.info("Stopping auto-restart loop: {}", text);
    return loop.stop("Stopped: " + text, status);
  }

  if (refusal_hold_sit_out(loop)) {
    // Forgetting the last failure keeps the same error after the hold from being counted double.
    // The count itself stays as it is.
    loop.failures.last.reset();
  } else {
    // An ended session is recorded without its text, so two of them on the same turn compare equal
    // whatever their wording.
    failure_count(loop.failures, py_int_or_zero(status["turn"]), signed_out ? "" : text);
  }
  // The delete is tried only once the limit is reached. If it succeeds the run carries on,
  // otherwise it stops here.
  if (loop.failures.count >= kMaxFailures &&
      !career_auto_abandon(loop, status, "Error limit reached: " + text)) {
    return loop.stop("Error Limit Reached (3 fails): " + text, status);
  }
  return resume_attempt(loop, status);
}

}  // namespace velmor::career
