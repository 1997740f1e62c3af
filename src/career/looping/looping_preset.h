// The preset that a loop's trainee runs with: her own, or the run's in place of another trainee's.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor::career {

struct StartContext;

// Never fails; when nothing applies, `preset` comes back as it was.
DynValue looping_preset_for(const StartContext& context, i64 card_id, DynValue preset);

}  // namespace velmor::career
