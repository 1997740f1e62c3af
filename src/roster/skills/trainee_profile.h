// A trainee's skill profile: her aptitudes as letters, her style and distances, and fragments of
// the skill names to prefer or avoid.
#pragma once

#include <string_view>

#include "roster/skills/skill_data.h"

namespace velmor::roster {

inline constexpr std::string_view kFallbackProfileKey = "__fallback__";

const DynValue& fallback_trainee_profile();

// By exact name, then card, then similar name, then another card of the same character; failing
// that, the fallback. The result lives as long as `profiles`.
const DynValue& trainee_profile_lookup(const DynObject& profiles, std::string_view name,
                                       const DynValue& card_id);
const DynValue& trainee_profile_of(const SkillData& skills, const DynValue& chara_info);

}  // namespace velmor::roster
