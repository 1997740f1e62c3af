/*
 * Rates each skill for one trainee's aptitudes, then sums those ratings with table-rated stats
 * into one capped score. The total runs the per-skill step first and pairs its result with the
 * skill levels by index, so both lists must follow the rating table's order. Nothing is kept
 * between calls.
 */
#include "engines/brain/rank_score.h"

#include <algorithm>

namespace velmor::engines {
namespace {

// Stats are rated by table up to this value, and by a flat rate per point above it.
constexpr i64 kStatTableTop = 2500;
// A unique skill's points per level, for trainees below and at the top rarity.
constexpr i64 kUniquePointsLow = 120;
constexpr i64 kUniquePointsTop = 170;

// Grades 7-8 -> 0, 5-6 -> 1, 2-4 -> 2, 0-1 -> 3.
i64 aptitude_group(i64 grade) {
  if (grade >= 7) return 0;
  if (grade >= 5) return 1;
  if (grade >= 2) return 2;
  return 3;
}

// Codes 1 to 4 select aptitudes 0 to 3; codes outside that range clamp to the nearest end. An
// aptitude list too short for the index gives group 3, the one for the lowest grades.
i64 group_at(const Ints& aptitudes, i64 code) {
  const i64 index = std::clamp<i64>(code - 1, 0, 3);
  return index < size_of(aptitudes) ? aptitude_group(aptitudes[static_cast<size_t>(index)]) : 3;
}

}  // namespace

Ints skill_rank_points(const SkillTable& table, const Ints& style_aptitudes,
                       const Ints& distance_aptitudes, i64 rarity) {
  const size_t n = table.plain.size();
  Ints points(n, 0);
  for (size_t i = 0; i < n; ++i) {
    if (bounded(table.unique, static_cast<i64>(i))) {
      points[i] = rarity < 3 ? kUniquePointsLow : kUniquePointsTop;
      continue;
    }
    bool any_slot = false;
    i64 best = 0;
    for (i64 j = 0; j < 4; ++j) {
      const i64 a = 4 * static_cast<i64>(i) + j;
      if (!bounded(table.has, a)) continue;
      const i64 gs = group_at(style_aptitudes, bounded(table.style, a));
      const i64 gd = group_at(distance_aptitudes, bounded(table.dist, a));
      // Each slot owns 16 values, four distance groups for each style group: slot 5 with gs 1 and
      // gd 2 reads entry 80 + 4 + 2 = 86.
      const i64 slot_points = bounded(table.value, a * 16 + gs * 4 + gd);
      // The first slot is taken as it is, so a negative value isn't hidden by the starting 0.
      best = any_slot ? std::max(best, slot_points) : slot_points;
      any_slot = true;
    }
    points[i] = any_slot ? best : table.plain[i];
  }
  return points;
}

i64 rank_score_total(const SkillTable& table, const Ints& stats, const Ints& skill_levels,
                     const Ints& style_aptitudes, const Ints& distance_aptitudes, i64 rarity) {
  const Ints points = skill_rank_points(table, style_aptitudes, distance_aptitudes, rarity);
  i64 skill_part = 0;
  const size_t n = std::min(points.size(), skill_levels.size());
  for (size_t i = 0; i < n; ++i) {
    if (bounded(table.unique, static_cast<i64>(i))) {
      // Unique skills scale with level, so level 4 at rarity 3 adds 4 * 170 = 680; other skills
      // count once, whatever their level.
      skill_part += skill_levels[i] * points[i];
    } else if (skill_levels[i] >= 1) {
      skill_part += points[i];
    }
  }
  i64 stat_part = 0;
  for (const i64 v : stats) {
    if (v <= 0) continue;
    // A stat of 2600 adds the table's entry for 2500 plus 100 times the tail rate.
    stat_part += bounded(table.stat, std::min(v, kStatTableTop));
    if (v > kStatTableTop) stat_part += (v - kStatTableTop) * table.tail;
  }
  stat_part = std::min(stat_part, kRankScoreCap);
  return std::min(skill_part + stat_part, kRankScoreCap);
}

}  // namespace velmor::engines
