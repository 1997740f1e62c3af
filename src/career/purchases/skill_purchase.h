// The frame around the skill buyer's purchases during a career.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor::career {

struct CareerRunner;

// The run settings with the skill settings of the preset as it is now, so that what the user edits
// during a career counts from the next purchase on.
DynValue preset_skill_overlay(const CareerRunner& runner);

// Answers whether a purchase ran, in which case `state` is the state after it.
bool skill_purchase_before_decision(CareerRunner& runner, DynValue& state);

// The purchase after an action, or the last one of a career. Answers the state after it.
DynValue skill_purchase_buy(CareerRunner& runner, DynValue state, bool at_career_end);

}  // namespace velmor::career
