// The options that the user attached to single races in the setting "extra_race_options".
#pragma once

#include "core/value/dyn_value.h"

namespace velmor::data {
struct RaceMap;
}

namespace velmor::career {

// The entry under the program's own id; failing that, the merged entries of every calendar race of
// that program, which takes a race map. An empty object when there are none.
DynValue race_options_get(const DynValue& settings, const DynValue& program,
                          const data::RaceMap* race_map);

}  // namespace velmor::career
