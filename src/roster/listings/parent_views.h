// The replies behind the dashboard's views of the account's veterans as parents. `veterans` are the
// own rows of its "parents" list, or nothing before that is loaded.
#pragma once

#include "roster/veterans/keep_rules.h"

namespace velmor::roster {

struct CullQuery {
  // "auto" (a low score), "age" (trained lately) or "subpar" (weak blue sparks, or below rank A).
  // Any other mode proposes nobody.
  std::string mode = "auto";
  i64 threshold = 0;  // The score that "auto" keeps; 0 stands for the usual one.
  i64 max_age_hours = 0;
  i64 rank_min = 0;  // When positive, "auto" goes by the rank score instead.
};
// The veterans that could be deleted, each with its detail. None of them is protected or among the
// best of the box.
DynValue cull_candidates(const std::optional<DynArray>& veterans, const VeteranIds& selected,
                         const CullQuery& query, ParentRule rule, double now);

// The unprotected veterans ranked below `keep_rating`, lowest rank first, each with its detail.
DynValue auto_cull_candidates(const std::optional<DynArray>& veterans, const VeteranIds& selected,
                              i64 keep_rating, ParentRule rule);

// The summary of every veteran; or, when `ids_text` lists ids with commas between them, the detail
// and keep label of each of those.
DynValue parent_summaries(const std::optional<DynArray>& veterans, const VeteranIds& selected,
                          std::string_view ids_text);

// A row for each veteran with its score and what protects it, and the figures that a cull goes by.
DynValue roster_scores(const std::optional<DynArray>& veterans, const VeteranIds& selected,
                       const VeteranIds& queued_locks, i64 threshold, ParentRule rule);

}  // namespace velmor::roster
