// Two readers of the game's skill table that the world model keeps beside the skill book: a few
// trait bits per skill (what it does, which running style and tags it needs), and per running
// style the normal skill groups whose activation needs that style, with the distance they name.
#pragma once

#include <unordered_map>

#include "engines/common/outcome.h"
#include "engines/gm_world/gm_world_model.h"

namespace velmor::engines {

namespace skill_trait {
constexpr u16 velocity = 1U << 0;      // ability type 22 or 27
constexpr u16 acceleration = 1U << 1;  // 31
constexpr u16 recovery = 1U << 2;      // 9
constexpr u16 navigation = 1U << 3;    // 28
constexpr u16 first_style = 1U << 4;   // + style - 1, for running styles 1 to 4
constexpr u16 first_tag = 1U << 8;     // + k - 1, for the tags 201 to 204
}  // namespace skill_trait

Outcome<std::unordered_map<i64, u16>> skill_trait_flags_read(const MasterDb& db);
Outcome<StyleSkillGroups> style_skill_groups_read(const MasterDb& db);

}  // namespace velmor::engines
