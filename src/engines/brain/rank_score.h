// The trainee's rank score as the engine estimates it: the points of each skill for this
// trainee's aptitudes, and the total of the stats' points and the owned skills' points.
#pragma once

#include "engines/brain/engine_state.h"

namespace velmor::engines {

inline constexpr i64 kRankScoreCap = 999999;

// One entry per skill of the rating table.
Ints skill_rank_points(const SkillTable& table, const Ints& style_aptitudes,
                       const Ints& distance_aptitudes, i64 rarity);
// 0 to 999999.
i64 rank_score_total(const SkillTable& table, const Ints& stats, const Ints& skill_levels,
                     const Ints& style_aptitudes, const Ints& distance_aptitudes, i64 rarity);

}  // namespace velmor::engines
