// Which skills the trainee could buy now, in which order and at what price. It buys nothing.
#pragma once

#include "roster/skills/hint_resolution.h"

namespace velmor::roster {

// Which of the card's own skills join the hinted ones.
enum class ShopMode { HintsOnly, ListedShopSkills, AllShopSkills };

// Each skill at most once: by the preset's ranks, then the better hint, then the lower price.
// The skills in `held_back` are left out.
SkillEntries skill_choose(const SkillData& skills, const DynValue& chara_info,
                          const DynValue& preset, ShopMode mode, const SkillIds& held_back = {});

// The preset's lists and rules, with no discounts yet. It refers to the table and the two sets.
TipContext tip_context_of(const SkillData& skills, const DynValue& preset, const SkillIds& learned,
                          const SkillIds& held_back);

}  // namespace velmor::roster
