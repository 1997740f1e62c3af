// A preset is one object in which everything but "name" is optional: each reader supplies its own
// defaults. Normalising only moves the members of older presets to their current forms.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor::roster {

// Moves "scenario" to "scenario_id", "specialTraining" and "resetSkillEventWeightList" to their
// snake_case keys, "race_tactic_1" to "race_tactic_3" into "tactics", and the tiers of
// "learn_skill_list" into "skillAssignments". A current member wins over an older one. Anything
// but an object comes back unchanged. Throws ValueError for a "learn_skill_list" that cannot be
// converted.
DynValue preset_normalize(DynValue preset);

// For playing: as preset_normalize, but a "learn_skill_list" that cannot be converted stays.
DynValue preset_normalized_copy(DynValue preset);

// The normalised copy with well-formed stop rules and spark settings.
DynValue preset_stop_and_spark_keys(DynValue preset);

}  // namespace velmor::roster
