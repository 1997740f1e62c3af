// The social members of an account's state file: "social_queue" (the actions waiting for the next
// visit), "social_log" (their results), "social_paused", "profile" and "profile_partner"; and the
// write-back that stores what one run of the queue did.
#pragma once

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::activities {

// The results kept in "social_log", the newest.
inline constexpr size_t kSocialLogKept = 60;

// What one run of an account's queue did.
struct SocialRunOutcome {
  std::optional<i64> profile_partner;
  DynArray results;                // {"at", "kind", "label", "args", "ok", "message"}
  std::vector<DynValue> done_ids;  // Leave the queue.
  DynObject profile_changes;       // Merged into "profile".
  std::vector<DynValue> kept_ids;  // Stay queued, marked "busy_retry" 1.
};

// The change of the one locked update after a run. It works on the state as it is then, so actions
// queued meanwhile stay. Never fails.
DynValue social_state_write(DynValue state, const SocialRunOutcome& outcome);

// Drops the queued actions with this id (every one for the empty id); answers how many.
std::pair<DynValue, size_t> social_queue_remove_id(DynValue state, std::string_view id);

// The object entries of a stored queue, in order.
DynArray social_queue_entries(const DynValue& state);

}  // namespace velmor::activities
