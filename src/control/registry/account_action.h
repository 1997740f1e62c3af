// Starting a reach, a switch or a visit, each on a thread of its own and one at a time.
#pragma once

#include <functional>

#include "control/registry/work_registry.h"
#include "core/sync/thread.h"

namespace velmor::control {

enum class AccountActionKind {
  Reach,   // Moves the session to the active account.
  Switch,  // Makes another account the active one.
  Visit,   // Goes through accounts and comes back.
};

// False when another is running or the thread cannot start. `slug` is empty for a visit of several
// accounts. The body reports through the registry; however it ends, the status stops running.
bool account_action_spawn(WorkRegistry& work, ThreadGroup& threads, AccountActionKind kind,
                          std::string_view slug, double now, std::function<void()> body);

}  // namespace velmor::control
