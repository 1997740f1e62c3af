// What the goddess fragments on a training are worth.
#pragma once

#include <map>

#include "career/scoring/training_scorer.h"

namespace velmor::career {

// By command id. Empty while a wisdom is held, because then no fragment is collected.
std::map<i64, ScenarioBonus> venus_command_eval(const DynValue& data, const DynValue& preset);

// What the next level of a goddess is worth, around 1.
double goddess_colour_value(i64 colour, const std::map<i64, i64>& levels, i64 turn);

}  // namespace velmor::career
