// Two corrections of the command that a Grand Masters turn has decided on. Each answers a better
// one among the `open` commands, or nothing, and never fails.
#pragma once

#include <optional>

#include "career/decision/gl_engine.h"

namespace velmor::career {

// The infirmary in place of a training, while Slow Metabolism keeps Speed from rising.
std::optional<ReasonedCommand> slow_metabolism_override(const DynValue& decided,
                                                        const DynArray& open,
                                                        const DynValue& chara_info);

// In a career with "_capture_risky": the richest training in spite of its risk, in place of a rest
// or of a much poorer safe one.
std::optional<ReasonedCommand> risky_capture_override(const DynValue& decided, const DynArray& open,
                                                      const DynValue& preset);

}  // namespace velmor::career
