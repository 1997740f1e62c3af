/*
 * Keeps a bounded queue of results and hands out its newest ones. Pushes go in at the back and
 * drop the oldest from the front; the one-time seeding merges the saved logs, removes duplicates
 * by key and rebuilds the queue in time order. The tagged push takes the lock itself, while the
 * functions that receive the bare entries rely on a lock already held.
 */
#include "activities/social/common/recent_feed.h"

#include <algorithm>
#include <set>

#include "activities/social/common/social_values.h"
#include "core/value/value.h"

namespace velmor::activities {

DynValue with_account_key(const DynValue& value, std::string_view slug) {
  DynValue tagged = value.is_object() ? value : DynValue(DynObject{});
  tagged.set("account", std::string(slug));
  return tagged;
}

void recent_feed_push(RecentFeedEntries& feed, DynValue entry) {
  feed.entries.push_back(std::move(entry));
  while (feed.entries.size() > kRecentFeedKept) feed.entries.pop_front();
}

void recent_feed_push_tagged(RecentFeed& feed, const DynValue& entry, std::string_view slug) {
  // The tagged copy is made before the lock is taken, so the lock covers the push alone.
  DynValue tagged = with_account_key(entry, slug);
  recent_feed_push(*feed.lock(), std::move(tagged));
}

std::pair<std::string, std::string> recent_feed_key(const DynValue& entry) {
  if (!entry.is_object()) return {"None", "None"};
  return {py_repr(entry["account"]), py_repr(entry["at"])};
}

double feed_entry_time(const DynValue& entry) {
  if (!entry.is_object() || !entry["at"].truthy()) return 0.0;
  return attempt([&] { return value_to_f64(entry["at"]); }).value_or(0.0);
}

void recent_feed_seed(RecentFeedEntries& feed,
                      const std::vector<std::pair<std::string, DynValue>>& saved_logs) {
  if (feed.seeded) return;
  // Set before the merge, so later calls return at once even when the logs held nothing.
  feed.seeded = true;
  std::vector<DynValue> merged(feed.entries.begin(), feed.entries.end());
  std::set<std::pair<std::string, std::string>> held;
  // Results already in the feed claim their keys first and so win over their saved copies.
  for (const DynValue& entry : merged) held.insert(recent_feed_key(entry));
  for (const auto& [slug, log] : saved_logs) {
    for (const DynValue& entry : log.items()) {
      DynValue tagged = with_account_key(entry, slug);
      if (held.insert(recent_feed_key(tagged)).second) merged.push_back(std::move(tagged));
    }
  }
  // Entries without a usable time count as 0 and sort to the front, where trimming starts; equal
  // times keep their merged order.
  std::ranges::stable_sort(merged, [](const DynValue& a, const DynValue& b) {
    return feed_entry_time(a) < feed_entry_time(b);
  });
  feed.entries.clear();
  // Going through the push applies the limit: of 45 merged results, the first five fall out again.
  for (DynValue& entry : merged) recent_feed_push(feed, std::move(entry));
}

std::vector<DynValue> recent_feed_newest(const RecentFeedEntries& feed, size_t count) {
  std::vector<DynValue> newest;
  for (auto entry = feed.entries.rbegin(); entry != feed.entries.rend() && newest.size() < count;
       ++entry) {
    newest.push_back(*entry);
  }
  return newest;
}

}  // namespace velmor::activities
