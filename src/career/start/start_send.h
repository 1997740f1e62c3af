// Sending the start. The game refuses a wrong succession point with the same code as several other
// things, so when nothing else explains that code, the right point is searched for.
#pragma once

#include "game/api/career_start_record.h"

namespace velmor::career {

struct StartContext;

// Throws when the installed game does not have the scenario yet.
void scenario_start_gate(const StartContext& context, i64 scenario_id);

// Answers the game's reply.
DynValue career_start_global(StartContext& context, game::CareerStartRecord record);

}  // namespace velmor::career
