// The requests of a career. Each answers the `data` of its reply.
#pragma once

#include "practice/game/call.h"

namespace velmor::practice {

DynValue start_career(Call& call);
DynValue load_career(Call& call);
DynValue reset_career_step(Call& call);

DynValue execute_command(Call& call);
DynValue end_minigame(Call& call);
DynValue preview_event(Call& call);
DynValue answer_event(Call& call);
DynValue buy_skills(Call& call);

DynValue reserve_race(Call& call);
DynValue enter_race(Call& call);
DynValue change_style(Call& call);
DynValue start_race(Call& call);
DynValue continue_race(Call& call);
DynValue end_race(Call& call);
DynValue show_race_reward(Call& call);
DynValue leave_race(Call& call);

DynValue draw_sparks(Call& call);
DynValue reroll_sparks(Call& call);
DynValue finish_career(Call& call);

// A request that only the career's scenario can know.
DynValue scenario_request(Call& call, std::string_view endpoint);

}  // namespace velmor::practice
