// The line that each visited account gets in its activity log: what the visit collected there, or
// why it failed.
#pragma once

#include "accounts/activity/activity_log.h"

namespace velmor::accounts {

// "1,500 Carats, 2 Presents, 1 Mission reward", or "nothing waiting" when all are 0.
std::string rewards_text(i64 carats, i64 presents, i64 missions);

// `claims` is what the reward claim answered, null when it did not run. A record that cannot be
// written is lost.
void home_claims_summary(ActivityLog& activity, std::string_view slug, bool succeeded,
                         const DynValue& claims, std::string_view failure);

}  // namespace velmor::accounts
