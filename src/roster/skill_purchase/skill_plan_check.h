// What a learned engine's skill plan must pass before it is bought: the skill shop of the moment,
// the preset's block lists, and what the game has refused this career. It changes nothing.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "roster/skills/skill_data.h"

namespace velmor::roster {

// The table's skills that the preset's block lists exclude, ascending.
std::vector<i64> preset_blocked_skill_ids(const SkillData& skills, const DynValue& preset);

// Nothing when every id may be bought now, else why the first that may not. No ids pass.
std::optional<std::string> engine_skill_plan_check(const SkillData& skills, const SkillIds& refused,
                                                   const DynValue& chara_info,
                                                   const DynValue& preset,
                                                   std::span<const i64> skill_ids);

}  // namespace velmor::roster
