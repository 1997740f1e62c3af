// The routes under /api/career through which the user starts, steers and gives up careers.
#pragma once

#include <optional>
#include <string>

#include "core/value/dyn_value.h"

namespace velmor::control {
struct BotControl;
}

namespace velmor::web {

class RouteTable;

// Run, start and delete, and the friends to borrow from.
void add_career_routes(RouteTable& table, control::BotControl& bot);
// Why a stored career setup does not fit the run request's record, as the summary of its
// validation errors; nothing when it fits.
std::optional<std::string> saved_setup_problems(const DynValue& setup);

// The runner's status, its pause, resume and stop, and the borrow gate.
void add_runner_routes(RouteTable& table, control::BotControl& bot);

}  // namespace velmor::web
