// What an account has been doing: its activity log and its finished careers in one list.
#pragma once

#include <span>

#include "accounts/activity/activity_log.h"

namespace velmor::accounts {

// The newest `limit` rows, newest first. A career's row is {ts, kind, ok, title, sub, fans}; the
// `career_records` may be those of all accounts. Throws for a stored number that is none.
DynArray account_activity_rows(const ActivityLog& log, std::string_view slug, size_t limit,
                               std::span<const DynValue> career_records);

}  // namespace velmor::accounts
