// Choosing parents by what a preset wants: sparks of its skills, of the aptitudes that its races
// call on and of its favoured stats, and a good affinity. It writes nothing and sends nothing.
#pragma once

#include "roster/parents/auto_parent_pick.h"
#include "roster/parents/choice_context.h"

namespace velmor::roster {

struct RankedPair {
  double score = 0;
  DynArray parents;  // Two of {"instance_id", "card_id", "name", "is_guest"}.
};

// The pairs among the most promising of the account's own veterans, best first.
std::vector<RankedPair> parent_pairs_rank(const AutoParentHost& host,
                                          const ParentChoiceRequest& request);

// The parents of the best pair; empty when there is none.
DynArray auto_select_parents(const AutoParentHost& host, const ParentChoiceRequest& request);

}  // namespace velmor::roster
