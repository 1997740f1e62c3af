#include "roster/veterans/veteran_deletion.h"

#include <algorithm>

#include "core/log/log.h"
#include "core/ranges.h"
#include "core/value/refusal.h"
#include "roster/veterans/delete_batches.h"
#include "roster/veterans/roster_replies.h"
#include "roster/veterans/veteran_box.h"

namespace velmor::roster {
namespace {

constexpr Logger kLog("veterans");
constexpr size_t kLoggedErrorLength = 80;

struct SkippedVeteran {
  i64 id;
  std::string_view reason;
};

// Decides who may go, by what the game says now and by the keep rules.
class DeleteGuard {
 public:
  DeleteGuard(const VeteranBox& box, const VeteranDeleteContext& context) : box_(box) {
    // The roster may be older than the box. A veteran that is gone must not vouch for the last one
    // of its kind, or of a spark.
    DynArray present;
    for (const DynValue& veteran : context.roster) {
      if (!box.holds(veteran_instance_id(veteran))) continue;
      present.push_back(veteran);
      known_.insert(veteran_instance_id(veteran));
    }
    kept_ = veteran_keep_list(present, context.selected_ids, context.rule);
  }

  std::optional<std::string_view> skip_reason(i64 id) const {
    if (!box_.holds(id)) return "not-found";
    if (box_.record(id)["is_locked"].truthy()) return "locked";
    if (box_.favourites.contains(id)) return "favorite";
    if (const KeepReason* reason = find_in(kept_, id)) return keep_label(*reason);
    if (!known_.contains(id)) return "not-synced";
    return std::nullopt;
  }

 private:
  const VeteranBox& box_;
  VeteranIds known_;
  VeteranFlags kept_;
};

std::vector<DeleteFailure> failures_of(const DeleteBatchOutcome& outcome) {
  std::vector<DeleteFailure> failures = outcome.refused;
  for (const auto& [id, why] : outcome.unanswered) {
    failures.push_back(
        {id, fmt::format("no answer came back from the game ({}) {}", why,
                         outcome.recheck_failed
                             ? "- it may have gone through; check before trying again"
                             : "and it is still on the account - try again later")});
  }
  return failures;
}

std::string id_reason_text(i64 id, std::string_view reason) {
  return fmt::format("({}, {})", id, py_str_repr(reason));
}

void log_deleted(const std::vector<i64>& deleted, const VeteranBox& box, const DynValue& names) {
  if (deleted.empty()) return;
  std::vector<std::string> labels;
  for (const i64 id : deleted) {
    labels.push_back(veteran_chara_name(box.record(id), names).value_or(std::to_string(id)));
  }
  kLog.info("veterans deleted: {} ({})", py_int_list_repr(deleted), join(labels, ", "));
}

void log_not_deleted(const std::vector<SkippedVeteran>& skipped,
                     const std::vector<DeleteFailure>& failed) {
  if (skipped.empty() && failed.empty()) return;
  std::vector<std::string> skips;
  std::vector<std::string> failures;
  for (const auto& [id, reason] : skipped) skips.push_back(id_reason_text(id, reason));
  for (const auto& [id, error] : failed) {
    failures.push_back(id_reason_text(id, py_str_prefix(error, kLoggedErrorLength)));
  }
  kLog.info("veterans delete skipped=[{}] failed=[{}]", join(skips, ", "), join(failures, ", "));
}

// "2 locked, 1 favorite"
std::string skip_groups_text(const std::vector<SkippedVeteran>& skipped) {
  std::vector<std::string> groups;
  for (const SkippedVeteran& veteran : skipped) {
    const auto count = std::ranges::count(skipped, veteran.reason, &SkippedVeteran::reason);
    push_unique(groups, fmt::format("{} {}", count, veteran.reason));
  }
  return join(groups, ", ");
}

std::string summary_text(const DeleteBatchOutcome& outcome,
                         const std::vector<SkippedVeteran>& skipped) {
  std::vector<std::string> parts;
  if (!outcome.deleted.empty()) parts.push_back(fmt::format("deleted {}", outcome.deleted.size()));
  if (!skipped.empty()) parts.push_back("skipped " + skip_groups_text(skipped));
  if (!outcome.refused.empty()) {
    parts.push_back(fmt::format("{} failed (the game refused them)", outcome.refused.size()));
  }
  if (!outcome.unanswered.empty()) {
    parts.push_back(fmt::format(
        "{} unconfirmed (no answer came back from the game - check before trying again)",
        outcome.unanswered.size()));
  }
  return join(parts, "; ");
}

DynValue deletion_reply(const DeleteBatchOutcome& outcome,
                        const std::vector<SkippedVeteran>& skipped) {
  DynArray skips;
  DynArray failures;
  for (const auto& [id, reason] : skipped) {
    skips.push_back(DynObject{{"id", id}, {"reason", reason}});
  }
  for (const auto& [id, error] : failures_of(outcome)) {
    failures.push_back(DynObject{{"id", id}, {"error", error}});
  }
  return DynObject{{"success", true},
                   {"deleted", outcome.deleted},
                   {"count", outcome.deleted.size()},
                   {"skipped", std::move(skips)},
                   {"failed", std::move(failures)},
                   {"detail", summary_text(outcome, skipped)}};
}

DynValue veterans_delete_run(game::GameApi& api, const VeteranIds& ids,
                             const VeteranDeleteContext& context) {
  const VeteranBox box = veteran_list_read(api);
  const DeleteGuard guard(box, context);
  std::vector<i64> to_delete;
  std::vector<SkippedVeteran> skipped;
  for (const i64 id : ids) {
    if (const auto reason = guard.skip_reason(id)) {
      skipped.push_back({id, *reason});
    } else {
      to_delete.push_back(id);
    }
  }
  const DeleteBatchOutcome outcome = veteran_delete_batches(api, to_delete);
  log_deleted(outcome.deleted, box, context.chara_names);
  log_not_deleted(skipped, failures_of(outcome));
  return deletion_reply(outcome, skipped);
}

}  // namespace

DynValue veterans_delete(game::GameApi& api, const DynArray& ids,
                         const VeteranDeleteContext& context) {
  const auto requested = requested_veteran_ids(ids);
  if (!requested) return refusal_reply(kInvalidVeteranIds);
  if (requested->empty()) return refusal_reply(kNoVeteransSelected);
  if (context.roster.empty()) return refusal_reply(kNoVeteransLoaded);
  try {
    return veterans_delete_run(api, *requested, context);
  } catch (const Error& error) {
    return refusal_reply(error.message());
  }
}

}  // namespace velmor::roster
