// Remembering the races that a run was planned with, for the dashboard's race planner.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor::accounts {
struct AccountSystem;
}

namespace velmor::career {

// Stores it as "last_agenda" in the signed-in account's state file. Never fails.
void agenda_record(accounts::AccountSystem& accounts, const DynValue& agenda);

}  // namespace velmor::career
