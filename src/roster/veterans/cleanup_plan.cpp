/*
 * Picks which veterans to give up when the box needs room. cull_order ranks those outside a keep
 * list from the lowest score up, and first_of cuts that order to the wanted number.
 * veteran_cleanup_plan tries this session's trainees, then the whole box, and then, if the request
 * allows it, relaxed_plan with the relaxed keep list. The first step that finds an id ends the
 * search, so a short plan is not topped up by a later step.
 */
#include "roster/veterans/cleanup_plan.h"

#include <algorithm>

#include "roster/veterans/veteran_evaluation.h"

namespace velmor::roster {
namespace {

// The first `limit` ids; with a `scope`, of those that it names.
std::vector<i64> first_of(std::vector<i64> ids, i64 limit, const VeteranIds* scope) {
  // Filtering comes before cutting, so the limit counts only ids in scope: from 4, 9, 7 with limit
  // 1 and scope {7} the answer is 7, where cutting first would leave nothing.
  if (scope) std::erase_if(ids, [&](i64 id) { return !scope->contains(id); });
  // A negative limit becomes 0, and a limit of 5 with 3 ids keeps 3.
  ids.resize(static_cast<size_t>(std::clamp<i64>(limit, 0, std::ssize(ids))));
  return ids;
}

std::vector<i64> relaxed_plan(const DynArray& veterans, const CleanupRequest& request,
                              const VeteranFlags& strictly_kept, const LineSink& log) {
  const std::vector<i64> order = cull_order(
      veterans, veteran_keep_list(veterans, request.next_career_ids, ParentRule::Relaxed));
  std::vector<i64> plan = first_of(order, request.want, &request.new_trainee_ids);
  const std::string_view pass = plan.empty() ? "in the box" : "trained this session";
  if (plan.empty()) plan = first_of(order, request.want, nullptr);
  // A want of 0 or less also ends here, before the log claims that something is freed.
  if (plan.empty()) return plan;

  // The relaxed rule lets go of no strict reason but UsedAsParent, so a planned id found in the
  // strict list is such a parent.
  const auto parents =
      std::ranges::count_if(plan, [&](i64 id) { return strictly_kept.contains(id); });
  log(fmt::format(
      "[VETERANS] Nothing is safe to delete under the usual rules - freeing the weakest {} "
      "veteran(s) {}, {} of them used as a parent only by veterans that are not kept (a veteran "
      "keeps its own lineage, so its children lose nothing). Favourited, locked, team and "
      "next-career veterans, their parents and grandparents, the last of a kind, a sole 3-star "
      "spark holder and your best razo are still never touched.",
      plan.size(), pass, parents));
  return plan;
}

}  // namespace

std::vector<i64> cull_order(const DynArray& veterans, const VeteranFlags& kept) {
  // The stats cover the whole box, kept veterans included, so the threshold does not move with the
  // keep list.
  const RankScoreStats stats = rank_score_stats(veterans);
  std::multimap<i64, i64> ids_by_score;  // Equal scores stay in the order of the box.
  for (const DynValue& veteran : veterans) {
    const i64 id = veteran_instance_id(veteran);
    if (id == 0 || kept.contains(id)) continue;
    // These veterans are passed over although no keep rule names them, so the order can be empty
    // while unkept veterans remain.
    if (rank_missing(veteran) || rank_meets_threshold(veteran, stats)) continue;
    ids_by_score.emplace(veteran_evaluate(veteran, stats).score, id);
  }
  std::vector<i64> ids;
  for (const auto& [score, id] : ids_by_score) ids.push_back(id);
  return ids;
}

CullPick veteran_cull_pick(const DynArray& veterans, i64 limit, const VeteranIds& selected,
                           const VeteranIds* allow) {
  const VeteranFlags kept = veteran_flags_eval(veterans, selected);
  // The protected count covers the keep rules only, not the veterans that cull_order passes over
  // for their rank.
  return {.ids = first_of(cull_order(veterans, kept), limit, allow),
          .protected_count = kept.size(),
          .total = veterans.size()};
}

std::vector<i64> veteran_cleanup_plan(const DynArray& veterans, const CleanupRequest& request,
                                      const LineSink& log) {
  const VeteranFlags kept = veteran_flags_eval(veterans, request.next_career_ids);
  const std::vector<i64> order = cull_order(veterans, kept);
  if (auto plan = first_of(order, request.want, &request.new_trainee_ids); !plan.empty()) {
    return plan;
  }
  if (auto plan = first_of(order, request.want, nullptr); !plan.empty()) {
    log("[VETERANS] Nothing trained this session is safe to delete - freeing the weakest "
        "unprotected veteran(s) in the box instead.");
    return plan;
  }
  if (!request.allow_relaxed) return {};
  return relaxed_plan(veterans, request, kept, log);
}

}  // namespace velmor::roster
