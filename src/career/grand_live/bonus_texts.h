// Reading what a lesson gives from its English bonus text, such as "Speed +10 Skill Pts +6".
#pragma once

#include <string_view>

#include "platform/types.h"

namespace velmor::career {

// Speed usually counts half again as much as the other stats.
double stat_gain_total(std::string_view text, double speed_weight = 1.5);
double skill_pts_total(std::string_view text);
// 0 when the text names none.
i64 energy_gain_of(std::string_view text);
// Whether the text names a gain of twenty-something.
bool names_gain_in_twenties(std::string_view text);

// Between songs of one rank, the lower class is the better: 0 for a training bonus to skill points,
// 1 for a single flat gain, 2 for a training bonus to a stat, 3 for anything else.
int bonus_class(std::string_view text);

}  // namespace velmor::career
