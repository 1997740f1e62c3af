#include "activities/social/common/recent_feed.h"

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

std::vector<DynValue> recent_feed_newest(const RecentFeedEntries& feed, size_t count) {
  std::vector<DynValue> newest;
  for (auto entry = feed.entries.rbegin(); entry != feed.entries.rend() && newest.size() < count;
       ++entry) {
    newest.push_back(*entry);
  }
  return newest;
}

}  // namespace velmor::activities
