// The goddesses of the Grand Masters scenario as the simulator plays them: her wisdom raises her
// level, starts a timed effect window and applies its immediate effects; her level and the
// spirits in the slots add flat bonuses to trainings and events.
#pragma once

#include <array>
#include <optional>

#include "engines/simulator/sim_state.h"
#include "engines/simulator/sim_tables.h"

namespace velmor::engines {

constexpr i64 kFirstGoddess = 9040;
constexpr std::size_t kGoddessCount = 3;
constexpr std::size_t kWisdomSlot = 15;

// The goddess (0 to 2) whose wisdom a spirit id brings, if any.
std::optional<std::size_t> goddess_of_spirit(i64 spirit_id);

// The snapshot after the wisdom in slot 15 is used; none while an effect window holds the turn or
// without a goddess's spirit there. The state is not changed.
std::optional<SimSnapshot> goddess_wisdom_activate(const GoddessTables& tables,
                                                   const SimState& state);
// The event bonus percent of the goddesses at their levels.
i64 goddess_event_bonus(const GoddessTables& tables, const SimState& state);

// Five stats and skill points that the spirits of slots 1 to 15 add.
using SpiritBonus = std::array<i64, kStatCount + 1>;
SpiritBonus spirit_effect_bonus(const GoddessTables& tables, const SimSnapshot& snapshot);

}  // namespace velmor::engines
