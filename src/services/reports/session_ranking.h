// Where a finished career stands among the careers of the current session.
#pragma once

#include <optional>
#include <string>

#include "core/value/dyn_value.h"

namespace velmor::services {

// "**#<place> of <n>** this session" and the five best ("1. <trainee> — <grade> (<score>)"), from
// the session's rows; `entry`'s "run_id" finds the career's place ("?" when it is not among them).
// Nothing when no row has a rank score. Throws for a row that is no object or a score that int()
// refuses.
std::optional<std::string> session_ranking_text(const DynArray& session_rows,
                                                const DynValue& entry);

}  // namespace velmor::services
