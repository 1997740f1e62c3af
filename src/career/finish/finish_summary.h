// What a finished career produced, read from the game's reply to the finish request.
#pragma once

#include <optional>

#include "core/value/dyn_value.h"

namespace velmor::career {

// The new veteran's card, rank, stats, deck, races, skills and sparks, and her place among the
// account's veterans. `final_evaluations` maps deck positions to bonds. Nothing when the reply
// doesn't list her; throws when it is malformed.
std::optional<DynValue> career_finish_summary(const DynValue& finish_reply,
                                              const DynValue& final_skill_point,
                                              const DynValue& final_evaluations);

}  // namespace velmor::career
