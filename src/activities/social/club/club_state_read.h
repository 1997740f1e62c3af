// The last step of a social visit: re-reads the club and the follow lists when the visit touched
// them, reads the items it changed, stores everything the visit did in the account's state in one
// locked update, and mirrors the club to the other saved accounts in it.
#pragma once

#include "activities/social/queue/social_queue_run.h"
#include "activities/social/queue/social_visit_context.h"

namespace velmor::activities {

// The visit's counts. The optional steps only warn in the visit's log; an unreadable coin balance
// or a failed save throws, after whatever could be stored was stored.
SocialRunCounts club_state_read(SocialVisitContext& context);

// The account's membership number from the home reply's club block; 0 when it shows no club.
i64 club_membership_read(const DynValue& home);

}  // namespace velmor::activities
