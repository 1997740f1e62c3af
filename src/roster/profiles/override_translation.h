// A profile may hold scorer settings in the galaxy scorer's vocabulary, and stat targets for each
// distance. This turns both into settings of the scoring block.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor::roster {

struct TranslatedOverrides {
  DynObject overrides;
  DynObject notes;  // for each setting that has no counterpart, why
};

// What `overrides` already holds wins. `distance` is null when the trainee's is not known.
TranslatedOverrides translate_training_scorer_overrides(DynObject overrides,
                                                        const DynObject& scorer,
                                                        const DynValue& targets_by_distance,
                                                        const DynValue& distance);

}  // namespace velmor::roster
