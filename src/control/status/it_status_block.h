// The "it" member of the dashboard's status document: a short summary of the Independent Training
// status, and while a run is going, the section that the page shows as it stands: the phase, the
// session's clock, the session label, the trainee and scenario, the session plan and the fans.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/value/dyn_value.h"

namespace velmor::control {

// Throws what py_int throws of a member that is no number.
DynValue ui2_it_section(const DynValue& status, double now,
                        const std::function<std::string(i64 card_id)>& card_name);
DynObject ui2_it_block(const DynValue& status, bool running, const DynValue* section);

// The members of `holder` named in `keys`, in that order, leaving out those missing, null or "".
DynValue pick_present_keys(std::initializer_list<std::string_view> keys, const DynValue& holder);

}  // namespace velmor::control
