#include "roster/listings/parent_views.h"

#include <algorithm>

#include "core/ranges.h"
#include "roster/listings/veteran_detail.h"
#include "roster/veterans/cleanup_plan.h"
#include "roster/veterans/delete_batches.h"
#include "roster/veterans/roster_replies.h"
#include "roster/veterans/veteran_evaluation.h"

namespace velmor::roster {
namespace {

// Nothing when no part of the text is an integer. One beyond 64 bits is a request that names
// nobody.
std::optional<std::vector<i64>> requested_ids(std::string_view text) {
  std::optional<std::vector<i64>> ids;
  for (const std::string_view part : split(text, ",")) {
    const auto id = try_parse_int(part);
    if (!id && !py_str_isdecimal(lstrip_chars(py_strip(part), "+-"))) continue;
    if (!ids) ids.emplace();
    if (id) ids->push_back(*id);
  }
  return ids;
}

DynArray labelled_details(const DynArray& veterans, const VeteranIds& selected,
                          const std::vector<i64>& ids) {
  const RankScoreStats stats = rank_score_stats(veterans);
  const auto index = instance_index(veterans);
  const VeteranFlags kept = veteran_flags_eval(veterans, selected);
  DynArray details;
  for (const i64 id : ids) {
    if (!index.contains(id)) continue;
    const KeepReason* reason = find_in(kept, id);
    details.push_back(veteran_detail(*index.at(id), stats));
    details.back().set("protected", reason ? DynValue(keep_label(*reason)) : DynValue());
  }
  return details;
}

}  // namespace

DynValue auto_cull_candidates(const std::optional<DynArray>& veterans, const VeteranIds& selected,
                              i64 keep_rating, ParentRule rule) {
  if (auto refusal = roster_not_ready(veterans)) return *refusal;
  const VeteranFlags kept = veteran_keep_list(*veterans, selected, rule);
  const auto index = instance_index(*veterans);
  const auto rank_of = [&](i64 id) { return veteran_rank_score(*index.at(id)); };

  std::vector<i64> ids = cull_order(*veterans, kept);
  std::erase_if(ids, [&](i64 id) { return rank_of(id) >= keep_rating; });
  std::ranges::stable_sort(ids, {}, rank_of);

  const RankScoreStats stats = rank_score_stats(*veterans);
  DynArray details;
  for (const i64 id : ids) details.push_back(veteran_detail(*index.at(id), stats));
  return DynObject{{"success", true},
                   {"mode", "auto"},
                   {"instance_ids", ids},
                   {"parents", std::move(details)},
                   {"flagged_total", ids.size()},
                   {"delete_max", kDeleteChunkSize},
                   {"keep_rating", keep_rating},
                   {"protected_count", kept.size()},
                   {"total", veterans->size()}};
}

DynValue parent_summaries(const std::optional<DynArray>& veterans, const VeteranIds& selected,
                          std::string_view ids_text) {
  if (auto refusal = roster_not_ready(veterans)) return *refusal;
  DynValue reply = DynObject{{"success", true},
                             {"parents", DynArray{}},
                             {"keep_threshold", kSolidParentScore},
                             {"delete_max", kDeleteChunkSize}};
  if (const auto ids = requested_ids(ids_text)) {
    reply.set("parents", labelled_details(*veterans, selected, *ids));
    return reply;
  }
  for (const DynValue& veteran : *veterans) reply.slot("parents").push(veteran_summary(veteran));
  reply.set("total", veterans->size());
  return reply;
}

}  // namespace velmor::roster
