// When an action queued for an account can run: at once, between careers, or at the account's
// next visit; and, when not at once, what holds the session now.
#pragma once

#include <string>
#include <string_view>

#include "accounts/store/game_account_store.h"
#include "control/registry/work_registry.h"

namespace velmor::control {

// Whether a career, the dailies or another run holds the game session.
bool program_busy(const WorkRegistry& work, const career::RunState& run_state);
// Empty when a game action may start now, else the reason it may not.
std::string busy_reason(const WorkRegistry& work, const career::RunState& run_state);

struct QueuedWhen {
  std::string code;  // "between_careers" or "next_visit"
  std::string text;
};
QueuedWhen upgrade_when_text(const accounts::GameAccountStore& store, const WorkRegistry& work,
                             const career::RunState& run_state, std::string_view slug);
// The account's name, else its label unless that is only digits, else "this account".
std::string account_display_name(const accounts::GameAccountStore& store, std::string_view slug);

}  // namespace velmor::control
