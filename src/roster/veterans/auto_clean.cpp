/*
 * Deletes veterans to make room, guarding the ones that must stay. It gathers the session's
 * veterans and the protected ids, lets a chooser or the cleanup plan name candidates, and strikes
 * out those that a fresh list from the game or the protected ids rule out. What remains is deleted
 * in batches and logged by outcome. Deleted ids leave the session, and the answer also tells how
 * many are reckoned to be left.
 */
#include "roster/veterans/auto_clean.h"

#include "core/settings/setting_values.h"
#include "roster/veterans/cleanup_plan.h"
#include "roster/veterans/delete_batches.h"
#include "roster/veterans/veteran_box.h"
#include "roster/veterans/veterans_in_use.h"

namespace velmor::roster {
namespace {

constexpr size_t kLoggedErrorLength = 120;

VeteranIds session_ids_of(const SessionVeterans& session, game::GameApi& api) {
  VeteranIds ids = session.trained_ids;
  // The ids recorded in the session always count. With a baseline, the account's current veterans
  // that the session includes are added; if they cannot be read, the recorded ids stand alone.
  if (session.baseline_ids) {
    for (const i64 id : account_veteran_ids(api).value_or(VeteranIds{})) {
      if (session.includes(id)) ids.insert(id);
    }
  }
  ids.erase(0);
  return ids;
}

// Unites the ids kept by the options, those kept by the caller, the parents in the run request
// and, when there is a loop keeper, its picks. The keeper needs the session's ids, so these must
// be gathered first.
VeteranIds protected_ids_of(const AutoCleanOptions& options, const DynArray& veterans,
                            const VeteranIds& session_ids) {
  VeteranIds ids = options.kept_ids;
  ids.insert(options.caller_kept_ids.begin(), options.caller_kept_ids.end());
  ids.merge(run_request_parent_ids(options.run_request));
  if (options.loop_keeper) ids.merge(options.loop_keeper(veterans, session_ids));
  ids.erase(0);
  return ids;
}

std::vector<i64> choose_veterans(const DynArray& veterans, const AutoCleanOptions& options,
                                 const CleanupRequest& request, const LineSink& log) {
  if (const auto& chooser = options.box_full_chooser) {
    const auto [ids, text] =
        chooser->choose(veterans, request.want, options.caller_kept_ids, request.next_career_ids);
    if (!ids.empty()) log(text);
    // An empty choice is final unless the chooser asks for the plan in that case. The ids it does
    // name still pass the filter in veteran_auto_clean.
    if (!ids.empty() || !chooser->plan_when_empty) return ids;
  }
  return veteran_cleanup_plan(veterans, request, log);
}

std::string deletion_failure_lines(const std::vector<DeleteFailure>& failures,
                                   std::string_view verdict = {}) {
  std::vector<std::string> lines;
  for (const auto& [id, error] : failures) {
    // The cut comes after the verdict is added, so the limit covers the error and the verdict
    // together.
    lines.push_back(fmt::format("#{} ({})", id,
                                py_str_prefix(error + std::string(verdict), kLoggedErrorLength)));
  }
  return join(lines, ", ");
}

void log_outcome(const DeleteBatchOutcome& outcome, const VeteranBox& box, const DynValue& names,
                 const LineSink& log) {
  std::vector<std::string> labels;
  for (const i64 id : outcome.deleted) {
    // The box was read before the deletion, so it can still name veterans who are gone now.
    // Without a name the id is shown.
    labels.push_back(veteran_chara_name(box.record(id), names).value_or(fmt::format("id {}", id)));
  }
  // Gives nothing for an empty list, else for example " (2 refused by the game)".
  const auto note = [](const std::vector<DeleteFailure>& failures, std::string_view fate) {
    return failures.empty() ? "" : fmt::format(" ({} {})", failures.size(), fate);
  };
  log(fmt::format("[VETERANS] Auto-clean deleted {} veteran(s): {}{}{}", labels.size(),
                  join(labels, ", "), note(outcome.refused, "refused by the game"),
                  note(outcome.unanswered, "not confirmed: no answer from the game")));
  if (!outcome.refused.empty()) {
    log("[VETERANS] The game refused to delete: " + deletion_failure_lines(outcome.refused));
  }
  if (!outcome.unanswered.empty()) {
    // That a veteran is still on the account is claimed only when the recheck succeeded; otherwise
    // the outcome stays open.
    log("[VETERANS] No answer came back from the game for: " +
        deletion_failure_lines(outcome.unanswered, outcome.recheck_failed
                                                       ? "; it may have gone through"
                                                       : "; it is still on the account"));
  }
}

}  // namespace

AutoCleanOutcome veteran_auto_clean(SessionVeterans& session, const VeteranAccountOps& ops,
                                    const AutoCleanOptions& options, const LineSink& log) {
  const VeteranIds session_ids = session_ids_of(session, ops.api);
  // The answer for each early return: nothing was deleted, so the session's veterans are all left.
  const AutoCleanOutcome nothing_deleted{.left = session_ids.size()};
  const DynArray veterans = ops.own_parents_read();
  // An empty list is taken as a failed read, and the clean-up ends before a choice is made.
  if (veterans.empty()) {
    log("[VETERANS] Auto-clean skipped: the veteran list could not be read, so nothing could be "
        "judged safe to delete.");
    return nothing_deleted;
  }

  const VeteranIds protected_ids = protected_ids_of(options, veterans, session_ids);
  std::vector<i64> ids = choose_veterans(veterans, options,
                                         {.want = auto_delete_max_read(options.delete_max),
                                          .next_career_ids = protected_ids,
                                          .new_trainee_ids = session_ids,
                                          .allow_relaxed = true},
                                         log);
  if (ids.empty()) return nothing_deleted;

  // Whoever made the plan, the game's latest word and the protected ids overrule it.
  const VeteranBox box = veteran_list_read(ops.api);
  std::erase_if(ids, [&](i64 id) {
    // `holds` comes first so that a record is asked for only when the id is in the box.
    return !box.holds(id) || box.record(id)["is_locked"].truthy() || box.favourites.contains(id) ||
           protected_ids.contains(id);
  });
  if (ids.empty()) return nothing_deleted;

  const DeleteBatchOutcome outcome = veteran_delete_batches(ops.api, ids);
  log_outcome(outcome, box, ops.chara_names, log);
  // Refused and unanswered ids stay in the session, so a later clean-up counts them again.
  for (const i64 id : outcome.deleted) session.trained_ids.erase(id);
  // The inner minimum keeps the unsigned subtraction from wrapping: with 5 in the session and 7
  // sent it gives 0. With 10 in the session, 4 sent and 1 of them refused, `left` is 6 + 1 = 7.
  const size_t unsent = session_ids.size() - std::min(session_ids.size(), ids.size());
  return {.deleted = outcome.deleted,
          .left = unsent + outcome.refused.size() + outcome.unanswered.size()};
}

}  // namespace velmor::roster
