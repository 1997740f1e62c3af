// How likely the trainee is to reach a required place in a race programme, counting the further
// attempts (clock re-runs) she may still make: what the Grand Masters model's features ask of a
// target race.
#pragma once

#include <optional>
#include <utility>

#include "engines/gm_race/field_model.h"
#include "engines/gm_race/race_model.h"
#include "engines/simulator/sim_state.h"
#include "engines/skill_book/skill_book.h"

namespace velmor::engines {

// (p, chance): the first attempt's chance p, and the chance over up to three attempts; none for a
// programme the race tables do not hold.
std::optional<std::pair<double, double>> race_success_chance(
    const GmRaceModel& model, const GmFieldModel& field, const SkillBook* book,
    const SimState& state, i64 program_id, RaceKind kind, u8 place_count, i64 attempts);

}  // namespace velmor::engines
