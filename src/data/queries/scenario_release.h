// Grand Masters reaches the Global game later than the other scenarios.
#pragma once

#include <optional>
#include <string>

#include "platform/files.h"

namespace velmor::data {

// Why a career of that scenario cannot start yet. It refuses only when the installed data says so:
// a database that cannot be asked lets the start go on.
std::optional<std::string> gm_available_check(const Path& master_mdb, i64 scenario_id, i64 now);

}  // namespace velmor::data
