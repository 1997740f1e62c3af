// What the user is told at the end of a career: why it failed, and which skills were left unbought.
#pragma once

#include <string>

#include "core/value/dyn_value.h"

namespace velmor::career {

struct CareerRunner;

// Blames the earliest fan goal that the trainee missed, and otherwise a placing.
std::string career_failure_text(const CareerRunner& runner, const DynValue& chara_info);

// One row each for the skills that were refused, those never bought, and the points left over.
void career_end_skill_report(CareerRunner& runner, const DynValue& state);

}  // namespace velmor::career
