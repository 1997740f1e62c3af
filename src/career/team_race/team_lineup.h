// Who runs in which of the five divisions of a team race, and in what style.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor::career {

// Sprint, mile, medium, long and dirt, which the game numbers from 1 as distance_type.
inline constexpr size_t kTeamDivisions = 5;

// The rows {distance_type, member_id, chara_id, running_style} for the team that `data` shows. The
// five best suited members each open a division, and the others fill them up to three.
DynArray team_lineup(const DynValue& data, const DynValue& settings,
                     const DynValue& card_aptitudes);

}  // namespace velmor::career
