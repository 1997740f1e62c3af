// What a career's state says about skills: the trainee's points, what she has learned, and what
// the career's skill shop sells her now.
#pragma once

#include <optional>

#include "roster/skills/skill_data.h"

namespace velmor::roster {

// The reply's "chara_info", else its "single_mode_chara_light"; falsy when it has neither.
const DynValue& trainee_info_of(const DynValue& reply);

// Nothing when the state does not tell.
std::optional<i64> career_skill_points(const DynValue& state);
SkillIds learned_skill_ids(const DynValue& chara_info);

// One item of "skill_tips_array".
struct SkillHint {
  i64 group_id = 0;
  i64 rarity = 0;
  i64 level = 0;
};
SkillHint skill_hint_read(const DynValue& tip);
std::vector<SkillHint> skill_hints_of(const DynValue& chara_info);

// The card's own skills that her potential has unlocked and the game has not disabled.
SkillIds card_shop_skills(const SkillData& skills, const DynValue& chara_info);
// Those, the hinted skills, and the white grades of every gold skill among them.
SkillIds skill_shop_set(const SkillData& skills, const DynValue& chara_info);

}  // namespace velmor::roster
