// What the data object of a career reply says about racing on this turn.
#pragma once

#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::career {

// Whether the home screen allows a race, and whether it allows anything else.
bool race_command_enabled(const DynValue& data);
bool other_command_enabled(const DynValue& data);

// The programs of race_condition_array as listed, and without zeros and repeats.
std::vector<i64> race_condition_programs(const DynValue& data);
std::vector<i64> offered_race_programs(const DynValue& data);

struct RivalRace {
  i64 program_id = 0;
  i64 chara_id = 0;
};

// The races in which a rival runs, one entry per program.
std::vector<RivalRace> rival_races(const DynValue& data);

// Whether the trainee holds a win saddle.
bool shows_a_win(const DynValue& data);

}  // namespace velmor::career
