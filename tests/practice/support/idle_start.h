// An Independent Training start that the practice game accepts: the first trainee with her
// objective races, and the parents' own succession point.
#pragma once

#include "practice/game/game.h"

namespace velmor::practice {

// {"single_mode_start_common", "start_info"}.
DynValue idle_start_request(Game& game, int scenario_id = kUraFinale);
// The succession point that the game takes for the start's parents.
int idle_own_point(Game& game, const DynValue& start_common);

}  // namespace velmor::practice
