// The time at which an exchange list was read, as the exchange request has to quote it.
#pragma once

#include <string>

#include "core/value/dyn_value.h"

namespace velmor::game {

// "2025/03/02 9:05:03" in UTC: the list's server time, or `now` when that is unusable.
std::string exchange_time_text(const DynValue& server_time, double now);

}  // namespace velmor::game
