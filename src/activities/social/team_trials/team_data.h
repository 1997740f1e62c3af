// The Team Trials team as the game and the stored home data hold it: the current team, the team
// class, the veterans that may run, and the picked team as the game's records.
#pragma once

#include "core/value/dyn_value.h"
#include "roster/team_trials/team_selection.h"

namespace velmor::activities {

// The stored team wins over the one in the game's answer; the answer serves when the stored one is
// missing or empty.
DynArray team_data_array_read(const DynValue& stored, const DynValue& fresh);
// The answer's class wins over the stored one; 3 when neither gives one.
i64 team_class_read(const DynValue& stored, const DynValue& fresh);
// Leaves out what is no object and the veterans that are not the account's own (use_type 1).
DynArray team_roster_filter(const DynArray& veterans);

DynArray team_slots_to_json(const roster::TeamTrialsTeam& team);
// Throws ValueError "number out of range" for points beyond 64 bits.
DynArray team_members_to_json(const roster::TeamTrialsTeam& team);

// Keeps the stored home data's copy of the team in step with the game's.
void team_data_store(DynValue& stored, const DynArray& team);

}  // namespace velmor::activities
