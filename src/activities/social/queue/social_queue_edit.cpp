/*
 * Appends actions to an account's saved queue and takes them back by id. Duplicates are recognised
 * by signature, and merging keeps the waiting entries first and in their order. Both the merge and
 * the cap test run inside the state store's update, so they work on the very state that is about
 * to be written.
 */
#include "activities/social/queue/social_queue_edit.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

#include "accounts/state/account_state_file.h"
#include "activities/social/queue/social_records.h"
#include "core/text/text.h"
#include "core/value/value.h"

namespace velmor::activities {
namespace {

Error store_failure(const Error& error) { return Error("OSError", error.message()); }

Error cap_refusal() {
  return value_error(fmt::format("at most {} actions can wait on one account", kSocialQueueCap));
}

}  // namespace

// The kind "donate" with {"b": 2, "a": "x"} gives "'donate'" and "[('a', 'x'), ('b', 2)]", since
// members are sorted by key. Id and time take no part, so the same request queued twice under
// different ids is one action. Values that are not objects all share one signature.
std::pair<std::string, std::string> social_action_signature(const DynValue& action) {
  const DynValue& kind = action.is_object() ? action["kind"] : DynValue::null();
  const DynValue& args = action.is_object() ? action["args"] : DynValue::null();
  std::vector<const DynEntry*> members;
  if (args.is_object()) {
    for (const DynEntry& member : args.members()) members.push_back(&member);
  }
  std::ranges::stable_sort(members, {}, [](const DynEntry* member) { return member->key; });
  std::vector<std::string> written;
  for (const DynEntry* member : members) {
    written.push_back(fmt::format("({}, {})", py_str_repr(member->key), py_repr(member->value)));
  }
  return {py_repr(kind), fmt::format("[{}]", fmt::join(written, ", "))};
}

DynArray social_queue_merge(DynArray entries, const DynArray& actions) {
  std::set<std::pair<std::string, std::string>> seen;
  for (const DynValue& entry : entries) seen.insert(social_action_signature(entry));
  for (const DynValue& action : actions) {
    // The insert also catches repeats within `actions` itself.
    if (seen.insert(social_action_signature(action)).second) entries.push_back(action);
  }
  return entries;
}

DynArray social_queue_append(accounts::AccountStateFile& states, std::string_view slug,
                             const DynArray& actions) {
  if (slug.empty()) return {};
  // An oversized batch for an account without saved state is refused here, before the store's
  // update is ever called.
  if (text_len_ok(slug) && !states.account_state_exists(slug) &&
      social_queue_merge({}, actions).size() > kSocialQueueCap) {
    throw cap_refusal();
  }
  bool overflow = false;
  DynValue updated;
  try {
    updated = states.account_state_update(slug, [&](DynValue& state) {
      DynArray merged = social_queue_merge(social_queue_entries(state), actions);
      // Throwing in here would let the catch below turn the refusal into an "OSError". The flag
      // carries it out instead, and returning early leaves the queue as it was.
      if (merged.size() > kSocialQueueCap) {
        overflow = true;
        return;
      }
      state.set("social_queue", std::move(merged));
    });
  } catch (const Error& error) {
    throw store_failure(error);
  }
  if (overflow) throw cap_refusal();
  const DynValue& queue = updated["social_queue"];
  if (!queue.truthy()) return {};
  return attempt([&] { return py_list(queue); }).value_or(DynArray{});
}

// The count leaves the update through `removed`. Unlike the append, store errors reach the caller
// unchanged.
size_t social_queue_cancel_id(accounts::AccountStateFile& states, std::string_view slug,
                              std::string_view id) {
  if (slug.empty()) return 0;
  size_t removed = 0;
  states.account_state_update(slug, [&](DynValue& state) {
    auto [changed, count] = social_queue_remove_id(std::move(state), id);
    state = std::move(changed);
    removed = count;
  });
  return removed;
}

}  // namespace velmor::activities
