// The dashboard's changes to an account's queue: checked actions appended (each at most once, at
// most 300 waiting), and queued actions taken back by id.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "core/value/dyn_value.h"

namespace velmor::accounts {
class AccountStateFile;
}

namespace velmor::activities {

// At most this many actions wait on one account.
inline constexpr size_t kSocialQueueCap = 300;

// Two actions are the same when their kinds and their arguments' reprs are, in any member order.
std::pair<std::string, std::string> social_action_signature(const DynValue& action);

// The entries, then each new action whose signature is not among them yet.
DynArray social_queue_merge(DynArray entries, const DynArray& actions);

// Answers the queue after the append. Beyond the cap nothing is added and a ValueError is thrown;
// a store that fails throws an "OSError".
DynArray social_queue_append(accounts::AccountStateFile& states, std::string_view slug,
                             const DynArray& actions);

// Takes back every queued action with this id (all of them for the empty id); answers how many.
size_t social_queue_cancel_id(accounts::AccountStateFile& states, std::string_view slug,
                              std::string_view id);

}  // namespace velmor::activities
