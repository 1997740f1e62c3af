// The replies behind the dashboard's views of the account's veterans as parents. `veterans` are the
// own rows of its "parents" list, or nothing before that is loaded.
#pragma once

#include "roster/veterans/keep_rules.h"

namespace velmor::roster {

// The unprotected veterans ranked below `keep_rating`, lowest rank first, each with its detail.
DynValue auto_cull_candidates(const std::optional<DynArray>& veterans, const VeteranIds& selected,
                              i64 keep_rating, ParentRule rule);

// The summary of every veteran; or, when `ids_text` lists ids with commas between them, the detail
// and keep label of each of those.
DynValue parent_summaries(const std::optional<DynArray>& veterans, const VeteranIds& selected,
                          std::string_view ids_text);

}  // namespace velmor::roster
