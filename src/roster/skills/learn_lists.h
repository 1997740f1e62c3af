// What a preset says about skills: which to buy in which order, and which never.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "roster/skills/skill_data.h"
#include "roster/skills/skill_names.h"

namespace velmor::roster {

// Rank by skill key, double key, or skill id as text.
using LearnLists = std::unordered_map<std::string, i64>;

// Ranks the name's key, and its double key when it is a double-circle name. The better rank stays.
void learn_list_put(LearnLists& lists, std::string_view name, i64 rank);
// kNotListed for a skill without a rank. A double-circle skill needs a rank of its own.
i64 learn_list_priority(i64 skill_id, std::string_view name, const LearnLists& lists);

bool has_user_learn_lists(const DynValue& preset);
// From "skillAssignments", else from "learn_skill_list".
LearnLists user_learn_lists(const DynValue& preset);
// The user's lists; without any, the scenario's defaults, else the built-in tiers.
LearnLists skill_assignment_lists(const SkillData& skills, const DynValue& preset);

// The blacklist, and the skills of the skipped kinds that the user has not listed by name.
SkillNameSet skill_block_lists(const SkillData& skills, const DynValue& preset);

// The skill points from which the career buys before its end.
i64 preset_learn_skill_threshold(const DynValue& preset);

// `base` with exactly the skill settings of `source`; unchanged for a source without members.
DynValue skill_settings_overlay(DynValue base, const DynValue& source);

}  // namespace velmor::roster
