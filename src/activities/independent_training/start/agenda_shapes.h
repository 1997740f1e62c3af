// The Agendas an idle-career start tries: the one the player reserved in the game, and the
// distinct copies of the start info that each carry one candidate race list and the debut race.
#pragma once

#include <optional>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::activities {

// The reserved Agenda in a reply's data: the game's default deck, else the first with races.
DynArray it_reserved_races(const DynValue& data);

// At most one start-info copy per distinct race list, each with the debut race first.
std::vector<DynValue> agenda_variants_distinct(const std::optional<DynValue>& debut_race,
                                               const DynValue& start_info,
                                               const std::vector<DynArray>& candidates);

}  // namespace velmor::activities
