// The log target of event decisions.
#pragma once

#include "core/log/log.h"

namespace velmor::career {

inline constexpr Logger kEventLog("events");

}  // namespace velmor::career
