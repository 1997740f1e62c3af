// How well a skill suits a trainee, and what it is worth to her. `profile` is her skill profile.
#pragma once

#include <optional>
#include <string_view>

#include "roster/skills/skill_data.h"
#include "roster/skills/skill_entry.h"

namespace velmor::roster {

// For comparing aptitude letters: S 7, A 6, B 5, C 4, D 2, E 1, F 0, G -1.
std::optional<i64> aptitude_letter_rank(std::string_view letter);
// What an aptitude makes of a skill's rank points, in tenths: 11 for S and A, 8 for D to F, 7 for
// G, else 9.
i64 aptitude_grade_factor(std::string_view letter);
// `points` times tenths, rounded half up as the game does.
i64 scale_by_tenths(i64 points, i64 tenths);
// An inherited unique skill is worth the same whatever the aptitudes.
bool ignores_aptitudes(i64 skill_id);

// Lower is better: 100 less the rank of her best aptitude among the skill's styles and distances.
// A skill bound to neither counts as grade C, 96.
i64 skill_aptitude_cost(const SkillData& skills, std::string_view name, const DynValue& profile);

enum class SkillConditionKind { General, StyleOrDistance, RaceCondition };
SkillConditionKind skill_condition_kind(const SkillData& skills, std::string_view name);

bool is_scenario_skill(const SkillData& skills, i64 skill_id);
// 0 for a skill of no scenario.
i64 skill_scenario_id(const SkillData& skills, i64 skill_id);

SpendTier skill_spend_tier(const SkillData& skills, std::string_view name, bool scenario_skill,
                           const DynValue& profile);

// The skill's rank points, scaled by her aptitudes.
i64 skill_aptitude_value(const SkillData& skills, const DynValue& profile, i64 skill_id);
// The same, less what an owned skill of its group brings already; never negative.
i64 skill_marginal_value(const SkillData& skills, const DynValue& profile, i64 skill_id,
                         const SkillIds& owned);

}  // namespace velmor::roster
