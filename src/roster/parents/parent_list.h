// Keeping the "parents" list of the dashboard's data current between home reads. The caller holds
// the lock of that data.
#pragma once

#include "accounts/home/dashboard_state.h"
#include "roster/parents/friend_support_data.h"

namespace velmor::roster {

struct GuestMergeCounts {
  size_t added = 0;
  size_t updated = 0;
  size_t skipped = 0;  // The account's own veterans.
};

// Adds or replaces each lender's guest parent, and sets "friends", "friendExcludeIds" and
// "friendsLoaded". When it throws, nothing has changed.
GuestMergeCounts guest_parents_merge(accounts::HomeCache& cache, const FriendSupportData& roster);

// The account's own entries, without the guests; nothing before the dashboard's data is loaded.
std::optional<DynArray> own_parents_of(const DynValue& dashboard);
std::optional<DynArray> own_parents_of(const accounts::HomeCache& cache);

// These two touch only the account's own entries, and never fail.
void parents_lock_flags_set(accounts::HomeCache& cache, const std::vector<i64>& ids, bool locked);
void parents_remove(accounts::HomeCache& cache, const std::vector<i64>& ids);

}  // namespace velmor::roster
