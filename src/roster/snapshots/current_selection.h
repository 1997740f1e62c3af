// What the user has chosen for the next career, as skill planning needs it.
#pragma once

#include "accounts/home/packed_roster.h"
#include "core/value/dyn_value.h"

namespace velmor::roster {

// `stored` is a preset, or null: its "selection" and "learn_skill_blacklist" are read. The
// `override_selection` wins when it names a trainee or a deck. `roster` holds the account's
// trainees ("razo") and "parents"; `held_parents`, when given, holds the parents in their place.
//
// Answers "card_id", "talent_level", "support_card_ids", "parents", "parent_factors",
// "trainee_name", "blacklist" and "note". It never fails: the note says what is missing or could
// not be read.
DynValue current_selection_read(const DynValue& stored, const DynValue& override_selection,
                                const DynValue& roster,
                                const accounts::PackedRoster* held_parents = nullptr);

}  // namespace velmor::roster
