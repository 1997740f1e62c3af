#include "roster/parents/parent_list.h"

#include <algorithm>
#include <set>

#include "core/ranges.h"
#include "core/value/value.h"

namespace velmor::roster {
namespace {

bool is_guest(const DynValue& entry) { return entry["_is_guest"].truthy(); }

std::string id_text(const DynValue& id) { return id.is_null() ? "" : py_str(id); }

std::set<std::string> own_parent_ids(const DynArray& parents) {
  std::set<std::string> ids;
  for (const DynValue& entry : parents) {
    if (!is_guest(entry)) ids.insert(id_text(entry["instance_id"]));
  }
  ids.erase("");
  return ids;
}

bool is_own_entry_of(const DynValue& entry, const std::vector<i64>& ids) {
  const auto id = try_int(entry["instance_id"]);
  return id && !is_guest(entry) && contains(ids, *id);
}

DynArray* parents_of(DynValue& dashboard) {
  DynValue* parents = dashboard.find("parents");
  return parents ? parents->as_array() : nullptr;
}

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

}  // namespace

GuestMergeCounts guest_parents_merge(DynValue& dashboard, const FriendSupportData& roster) {
  check_mergeable(dashboard, roster);
  dashboard.set("friends", roster.lenders);
  dashboard.set("friendExcludeIds", roster.viewer_ids);
  dashboard.set("friendsLoaded", true);

  DynArray& parents = dashboard.slot("parents").ensure_array();
  const std::set<std::string> own_ids = own_parent_ids(parents);
  GuestMergeCounts counts;
  for (const DynValue& guest : roster.guest_veterans) {
    const auto listed = std::ranges::find_if(parents, [&](const DynValue& entry) {
      return is_guest(entry) && id_text(entry["viewer_id"]) == id_text(guest["viewer_id"]);
    });
    if (own_ids.contains(id_text(guest["instance_id"]))) {
      ++counts.skipped;
    } else if (listed == parents.end()) {
      parents.push_back(guest);
      ++counts.added;
    } else if (*listed != guest) {
      *listed = guest;
      ++counts.updated;
    }
  }
  return counts;
}

std::optional<DynArray> own_parents_of(const DynValue& dashboard) {
  if (!dashboard.truthy()) return std::nullopt;
  DynArray own;
  for (const DynValue& entry : py_items(dashboard.get("parents"))) {
    if (!py_dict_get(entry, "_is_guest").truthy()) own.push_back(entry);
  }
  return own;
}

void parents_lock_flags_set(DynValue& dashboard, const std::vector<i64>& ids, bool locked) {
  DynArray* parents = parents_of(dashboard);
  if (!parents) return;
  for (DynValue& entry : *parents) {
    if (!is_own_entry_of(entry, ids)) continue;
    entry.set("is_locked", locked);
    entry.set("is_favorite", locked);
  }
}

void parents_remove(DynValue& dashboard, const std::vector<i64>& ids) {
  if (DynArray* parents = parents_of(dashboard)) {
    std::erase_if(*parents, [&](const DynValue& entry) { return is_own_entry_of(entry, ids); });
  }
}

}  // namespace velmor::roster
