// Deleting a career that cannot go on, or that a discard rule throws away. A delete counts only
// once the server is seen to have dropped the career; otherwise the run must stop, or it would
// resume the same career for ever.
#pragma once

#include "career/loop/career_loop.h"
#include "career/loop/stop_rule_hit.h"

namespace velmor::career {

// Only in a repeating run whose preset allows it. Answers whether the career is gone.
bool career_auto_abandon(CareerLoop& loop, const DynValue& status, std::string_view reason);

// Stops instead when too many careers in a row have met the rule.
LoopStep career_discard(CareerLoop& loop, const DynValue& status, const StopRuleHit& rule);

}  // namespace velmor::career
