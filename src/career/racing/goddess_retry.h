// Running a lost goddess race of Grand Masters again, with a clock.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor::career {

struct CareerRunner;

// Answers the start reply to go on with: the given one, or that of the last run. An empty object
// means that a re-run went wrong half-way, and the career has to be read again.
DynValue goddess_retry(CareerRunner& runner, const DynValue& state_before, i64 turn, i64 is_short,
                       DynValue start_reply);

}  // namespace velmor::career
