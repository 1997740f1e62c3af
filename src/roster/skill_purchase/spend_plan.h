// Picking what the skill points pay for. No plan costs more than its budget.
#pragma once

#include <functional>

#include "roster/skill_purchase/skill_evolutions.h"
#include "roster/skills/skill_data.h"
#include "roster/skills/skill_entry.h"

namespace velmor::roster {

// What to do with a circle skill that is a candidate for its mark alone.
enum class CircleVariants { Skip, Buy };

// Takes the entries in their order, passing over those that are excluded or no longer affordable.
SkillEntries affordable_plan(const SkillEntries& entries, i64 budget, CircleVariants circles,
                             const SkillIds& excluded);

using EvolutionGainOf = std::function<std::optional<EvolutionGain>(i64 skill_id)>;

// The most rank points that the budget can buy with one skill per group, the evolutions that they
// complete included; what is left goes to the other groups.
SkillEntries engine_plan(SkillEntries entries, const SkillData& skills, const DynValue& chara_info,
                         i64 budget, const SkillIds& excluded,
                         const EvolutionGainOf& evolution_gain_of);

}  // namespace velmor::roster
