// The goddesses of the Grand Masters scenario as the simulator plays them: her wisdom raises her
// level, starts a timed effect window and applies its immediate effects; her level and the
// spirits in the slots add flat bonuses to trainings and events.
#pragma once

#include <array>
#include <optional>

#include "engines/gm_world/gm_world_model.h"
#include "engines/simulator/sim_state.h"

namespace velmor::engines {

constexpr i64 kFirstGoddess = 9040;
constexpr std::size_t kGoddessCount = 3;
constexpr std::size_t kWisdomSlot = 15;

// The goddess (0 to 2) whose wisdom a spirit id brings, if any.
std::optional<std::size_t> goddess_of_spirit(i64 spirit_id);

// The snapshot after the wisdom in slot 15 is used; none while an effect window holds the turn or
// without a goddess's spirit there. The state is not changed.
std::optional<SimSnapshot> goddess_wisdom_activate(const GmWorldModel& world,
                                                   const SimState& state);
// The event bonus percent of the goddesses at their levels.
i64 goddess_event_bonus(const GmWorldModel& world, const SimState& state);

// The passive effects of a goddess (9040 to 9042) at a level; empty when there are none.
std::vector<SpiritEffect> goddess_level_effects(const GmWorldModel& world, i64 chara_id, i64 level);
// Five stats and skill points that the spirits of slots 1 to 15 add.
using SpiritBonus = std::array<i64, kStatCount + 1>;
SpiritBonus spirit_effect_bonus(const GmWorldModel& world, const SimSnapshot& snapshot);

}  // namespace velmor::engines
