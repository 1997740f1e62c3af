// The races a trainee's route demands of an idle career: the objective races the game refuses a
// start without, with a choice settled where a turn or a goal offers several, and the debut race
// from which the smallest fallback Agenda is made.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/value/dyn_value.h"
#include "data/snapshot/game_data_snapshot.h"

namespace velmor::activities {

struct ObjectiveRaces {
  DynArray races;
  std::vector<std::string> notes;  // one per decision, for the session log
};

// The preference sets are the programs of the in-game reserved Agenda and of the race schedule.
ObjectiveRaces it_objective_races(const data::GameDataSnapshot& game_data, i64 card_id,
                                  i64 scenario_id, const std::set<i64>& agenda_programs,
                                  const std::set<i64>& schedule_programs);

std::optional<DynValue> it_debut_race(const data::GameDataSnapshot& game_data,
                                      const DynValue& payload);

// The turn of a race entry in the table: in its year when it names one, else the first.
i64 it_race_turn(const data::RaceTables& races, const DynValue& entry);

}  // namespace velmor::activities
