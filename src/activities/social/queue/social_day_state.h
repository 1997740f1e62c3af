// Whether a visit has any social upkeep to do, decided from the account's saved state alone, so
// that a visit with nothing due makes no social game call at all; and the two readers of the
// club's daily state beside it.
#pragma once

#include "activities/social/queue/account_visit_plan.h"
#include "activities/social/queue/social_visit_context.h"

namespace velmor::activities {

// True when the queue holds anything, or, with `pacing.due_check`, when the day's donation, item
// request or team choice is due. A malformed state throws.
bool social_day_state(const DynValue& state, const AccountVisitPlan& plan, double now,
                      const SocialPacing& pacing);

// The donations counted on the club's last read, when that read was today; else 0.
i64 club_donated_today(const DynValue& club, double now);

// The end of a club penalty, unless it is the one that the account's own last kick (Unix seconds)
// explains.
double club_penalty_until(const DynValue& club, double kicked_at);

}  // namespace velmor::activities
