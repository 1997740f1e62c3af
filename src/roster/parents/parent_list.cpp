/*
 * Keeps the list of parents, in which the account's own veterans stand beside guests lent by
 * others. Merging a roster writes the lenders to the dashboard and then adds or replaces guests in
 * the packed list, holding one guest for each lender. Locking and removing touch own entries
 * alone. Once the packed list is held it is the one to read; until then the dashboard's own list
 * is.
 */
#include "roster/parents/parent_list.h"

#include <algorithm>
#include <set>

#include "core/ranges.h"
#include "core/value/value.h"

namespace velmor::roster {
namespace {

bool is_guest(const DynValue& entry) { return entry["_is_guest"].truthy(); }

std::string id_text(const DynValue& id) { return id.is_null() ? "" : py_str(id); }

std::set<std::string> own_parent_ids(const accounts::PackedRoster& parents) {
  std::set<std::string> ids;
  for (size_t at = 0; at < parents.size(); ++at) {
    if (!parents.is_guest(at)) ids.insert(id_text(parents.instance_id(at)));
  }
  // A guest without an instance id also has "" as its id text, and would otherwise pass for an own
  // veteran and be skipped.
  ids.erase("");
  return ids;
}

// The guest test matters because a guest can carry the same number as an own veteran. An id that
// is not a number matches nothing.
bool is_own_entry_of(const accounts::PackedRoster& parents, size_t at,
                     const std::vector<i64>& ids) {
  const auto id = try_int(parents.instance_id(at));
  return id && !parents.is_guest(at) && contains(ids, *id);
}

// Runs before the merge writes anything, so a roster or dashboard that fails here leaves the cache
// as it was. A missing "parents" passes, since the merge creates the list.
void check_mergeable(const DynValue& dashboard, const FriendSupportData& roster) {
  if (!dashboard.is_object()) throw value_error("the dashboard is not a dict");
  for (const DynValue& guest : roster.guest_veterans) {
    if (id_text(guest["viewer_id"]).empty()) {
      throw value_error("a borrowable parent without a lender (viewer_id)");
    }
  }
  if (!dashboard["parents"].is_null() && !dashboard["parents"].is_array()) {
    throw value_error("the dashboard's parents is not a list");
  }
}

// The lender of each guest entry, by its place in the list.
std::vector<std::pair<size_t, std::string>> guest_lenders(const accounts::PackedRoster& parents) {
  std::vector<std::pair<size_t, std::string>> lenders;
  for (size_t at = 0; at < parents.size(); ++at) {
    if (parents.is_guest(at)) lenders.emplace_back(at, id_text(parents.entry(at)["viewer_id"]));
  }
  return lenders;
}

}  // namespace

GuestMergeCounts guest_parents_merge(accounts::HomeCache& cache, const FriendSupportData& roster) {
  DynValue& dashboard = cache.home_data;
  check_mergeable(dashboard, roster);
  dashboard.set("friends", roster.lenders);
  dashboard.set("friendExcludeIds", roster.viewer_ids);
  dashboard.set("friendsLoaded", true);
  if (!cache.parents_held) {
    dashboard.slot("parents").ensure_array();
    cache.parents_pack();
  }

  accounts::PackedRoster& parents = cache.parents;
  const std::set<std::string> own_ids = own_parent_ids(parents);
  // The places stay right during the merge because it appends and replaces but does not remove
  // entries.
  auto lenders = guest_lenders(parents);
  GuestMergeCounts counts;
  for (const DynValue& guest : roster.guest_veterans) {
    const std::string lender = id_text(guest["viewer_id"]);
    const auto listed =
        std::ranges::find_if(lenders, [&](const auto& entry) { return entry.second == lender; });
    // Comes first, so an own veteran that a lender also offers is not listed twice, whether or not
    // that lender already has a guest.
    if (own_ids.contains(id_text(guest["instance_id"]))) {
      ++counts.skipped;
    } else if (listed == lenders.end()) {
      // The size before the push is the place that the guest is about to take. Recording it lets a
      // second guest from the same lender replace the first: two different ones in a roster count
      // as one added and one updated.
      if (is_guest(guest)) lenders.emplace_back(parents.size(), lender);
      parents.push(guest);
      ++counts.added;
    } else if (parents.entry(listed->first) != guest) {
      parents.set(listed->first, guest);
      if (!is_guest(guest)) lenders.erase(listed);
      ++counts.updated;
    }
  }
  return counts;
}

std::optional<DynArray> own_parents_of(const DynValue& dashboard) {
  // Nothing means that there is no dashboard yet, while an empty list means a dashboard without
  // own parents.
  if (!dashboard.truthy()) return std::nullopt;
  DynArray own;
  for (const DynValue& entry : py_items(dashboard.get("parents"))) {
    if (!py_dict_get(entry, "_is_guest").truthy()) own.push_back(entry);
  }
  return own;
}

std::optional<DynArray> own_parents_of(const accounts::HomeCache& cache) {
  // The packed list may not exist yet, so the entries are then read from the dashboard itself.
  if (!cache.parents_held) return own_parents_of(cache.home_data);
  if (!cache.home_data.truthy()) return std::nullopt;
  DynArray own;
  for (size_t at = 0; at < cache.parents.size(); ++at) {
    if (!cache.parents.is_guest(at)) own.push_back(cache.parents.entry(at));
  }
  return own;
}

void parents_lock_flags_set(accounts::HomeCache& cache, const std::vector<i64>& ids, bool locked) {
  cache.parents_pack();
  accounts::PackedRoster& parents = cache.parents;
  for (size_t at = 0; at < parents.size(); ++at) {
    if (!is_own_entry_of(parents, at, ids)) continue;
    // The change is made on a copy, which must be set back to take effect. Both flags follow the
    // lock, so unlocking also clears the favourite mark.
    DynValue entry = parents.entry(at);
    entry.set("is_locked", locked);
    entry.set("is_favorite", locked);
    parents.set(at, entry);
  }
}

void parents_remove(accounts::HomeCache& cache, const std::vector<i64>& ids) {
  cache.parents_pack();
  accounts::PackedRoster& parents = cache.parents;
  // Guests stay even when their instance id is among `ids`.
  parents.erase_if([&](size_t at) { return is_own_entry_of(parents, at, ids); });
}

}  // namespace velmor::roster
