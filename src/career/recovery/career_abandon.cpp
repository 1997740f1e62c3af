/*
 * Deletes the active career on the server and clears what the loop remembers of it. Both entry
 * points go through career_abandon, which sends the delete, loads the account again and goes by
 * what that shows, not by how the delete call ended. career_auto_abandon hands the answer to its
 * caller, while career_discard turns it into the loop's next step and keeps the count of discards.
 */
#include "career/recovery/career_abandon.h"

#include <algorithm>

#include "career/finish/pending_finish.h"
#include "career/start/account_view.h"
#include "career/start/career_clock.h"
#include "career/stop_rules/stop_rule.h"
#include "core/value/lenient.h"

namespace velmor::career {
namespace {

constexpr i64 kDefaultDiscardsInARow = 5;
constexpr i64 kMostDiscardsInARow = 100;

i64 career_turn_of(const DynValue& status) { return py_int_or(status["turn"], 1); }

// Any error while checking counts as "not gone", so the caller stops rather than starting over on
// a career that may still exist.
bool career_is_gone(StartContext& context) {
  try {
    const DynValue reply = context.api.load();
    const DynValue home =
        reply["data"].truthy() ? account_load_take(context, reply["data"]) : DynValue();
    // Without this an empty answer would show no active career, and would pass for a successful
    // delete.
    if (!home.truthy()) throw runtime_error("the game's answer held no account data");
    home_snapshot_store(context, home, true);
    return !active_career_of(home).truthy();
  } catch (const Error& error) {
    kConsoleLog.info("[-] Could not verify the delete: {}", error.message());
    return false;
  }
}

bool career_abandon(CareerLoop& loop, const DynValue& status, std::string_view reason,
                    std::string_view done_text) {
  StartContext& context = loop.context;
  try {
    context.api.finish_career(career_turn_of(status), true, 0);
    // A deleted career leaves no veteran: a note of its finish would take an older one for hers.
    PendingFinishStore(context.runtime_folder).forget(context.api.viewer_id());
  } catch (const Error& error) {
    // No return here: a call can fail after the server has acted on it, so the check below
    // decides.
    kConsoleLog.info("[-] Force-delete call failed: {}", error.message());
  }
  if (!career_is_gone(context)) {
    kConsoleLog.info(
        "[-] The career is still active after the delete attempt - stopping instead of looping on "
        "it.");
    return false;
  }
  // From here on the career is known to be gone, and only now may the local state that belongs to
  // it be dropped.
  career_clock_reset(context.settings);
  loop.forget_career();
  call_hook("[webhook] the needs_attention message was not sent: ", context.hooks.career_abandoned,
            reason, status);
  console_line(done_text);
  return true;
}

// An unset limit gives 5, a stored 0 is raised to 1 and a stored 250 is lowered to 100.
i64 discard_limit_of(const DynValue& preset) {
  const auto stored = json_value_as_int_loop(preset["discard_max_in_a_row"]);
  return std::clamp<i64>(stored.value_or(kDefaultDiscardsInARow), 1, kMostDiscardsInARow);
}

}  // namespace

bool career_auto_abandon(CareerLoop& loop, const DynValue& status, std::string_view reason) {
  // Both switches must be on. False here means that nothing was tried, and callers treat it like a
  // delete that failed.
  if (!loop.request.dev_mode || !loop.preset["auto_abandon_stuck_career"].truthy()) return false;
  kConsoleLog.info(
      "[!] Abandoning the stuck career at turn {} (auto_abandon_stuck_career is ON): {}",
      career_turn_of(status), reason);
  return career_abandon(loop, status, reason,
                        "[+] Stuck career deleted - a fresh one will be started.");
}

LoopStep career_discard(CareerLoop& loop, const DynValue& status, const StopRuleHit& rule) {
  const i64 limit = discard_limit_of(loop.preset);
  // Tested before deleting: with a limit of 5, five careers in a row are discarded, and the sixth
  // to meet a rule is kept and stops the run.
  if (loop.discards_in_a_row >= limit) {
    const std::string message = fmt::format(
        "{} {} discarded in a row by your rule \"{}\" - check the rule or the parents. This career "
        "was kept.",
        limit, limit == 1 ? "career" : "careers", rule.reason);
    kConsoleLog.info("[DISCARD] {}", message);
    return loop.stop(message, status);
  }

  const std::string reason = discard_reason_text(rule.turn, rule.reason);
  kConsoleLog.info("[DISCARD] Discarding the career at turn {}: {}", career_turn_of(status),
                   reason);
  if (!career_abandon(loop, status, reason,
                      "[+] Career discarded - the next one starts with the same setup.")) {
    return loop.stop(fmt::format("Could not discard the career at turn {} ({}): the game still "
                                 "shows it - stopping instead of looping on it.",
                                 rule.turn, rule.reason),
                     status);
  }
  loop.replacement_due = true;
  loop.system.launcher.runner_note_discarded();
  // Both discard counters are raised in the arguments of this call, so dropping the message would
  // also stop the counting that the limit above depends on.
  kConsoleLog.info(
      "[DISCARD] {} discarded in a row (at most {}), {} this run - not counted toward Careers to "
      "run ({} finished).",
      ++loop.discards_in_a_row, limit, ++loop.discards_this_run, loop.careers_done);
  return LoopStep::Between;
}

}  // namespace velmor::career
