// The log target of everything that plays a career.
#pragma once

#include "core/log/log.h"

namespace velmor::career {

inline constexpr Logger kRunnerLog("runner");

}  // namespace velmor::career
