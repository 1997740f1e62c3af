// Whether a career report mentions the user, and with which lines: a 3★ stat or aptitude spark, or
// a new personal best, as the user chose under "discord_pings".
#pragma once

#include <optional>

#include "core/value/dyn_value.h"
#include "services/notifications/report_hooks.h"

namespace velmor::services {

// {"content": "<@id>  <lines>", "allowed_mentions": {"parse": ["users"]}}, or nothing when no
// condition holds or no user id is set. Never throws: a condition that cannot be read is skipped.
std::optional<DynObject> ping_fragment(const DynValue& report, const ReportHooks& host);

}  // namespace velmor::services
