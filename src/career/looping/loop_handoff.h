// What Looping does with a finished career: it counts it, records it in the mode's own book, and
// says when the loop has run its careers.
#pragma once

#include <optional>
#include <string>

#include "core/value/dyn_value.h"

namespace velmor::career {

struct StartContext;

// `status` is the runner's, with its "career_summary". A text ends the run.
std::optional<std::string> looping_career_update(StartContext& context, const DynValue& status);

}  // namespace velmor::career
