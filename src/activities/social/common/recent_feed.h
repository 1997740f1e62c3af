// The latest social results of every account, newest last, that the dashboard's social page shows.
// One feed per process, made empty at start-up; it is never saved, and the page fills it once from
// the accounts' saved social logs.
#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "core/sync/guarded.h"
#include "core/value/dyn_value.h"

namespace velmor::activities {

// The feed keeps this many results, the most recently pushed.
inline constexpr size_t kRecentFeedKept = 40;

struct RecentFeedEntries {
  std::deque<DynValue> entries;  // Oldest first.
  bool seeded = false;           // The saved social logs were merged in.
};

using RecentFeed = Guarded<RecentFeedEntries>;

// A copy of an object with its "account" member set (in place when it has one); anything else gives
// {"account": slug}.
DynValue with_account_key(const DynValue& value, std::string_view slug);

// The caller holds the feed's lock.
void recent_feed_push(RecentFeedEntries& feed, DynValue entry);
// Locks the feed for one push of the entry, tagged with its account.
void recent_feed_push_tagged(RecentFeed& feed, const DynValue& entry, std::string_view slug);

// Two results with equal keys are one: the repr of their "account" and of their "at".
std::pair<std::string, std::string> recent_feed_key(const DynValue& entry);
// The entry's "at" as a float; 0 when it has none that converts.
double feed_entry_time(const DynValue& entry);
// Once a process: merges the accounts' saved social logs (slug and "social_log") into the feed,
// skipping results it holds already, in time order, keeping the newest. The caller holds the lock.
void recent_feed_seed(RecentFeedEntries& feed,
                      const std::vector<std::pair<std::string, DynValue>>& saved_logs);
// Copies of the newest `count`, newest first.
std::vector<DynValue> recent_feed_newest(const RecentFeedEntries& feed, size_t count);

}  // namespace velmor::activities
