// What a turn offered for sale, for the career's log.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor::career {

struct CareerRunner;

// Builds the turn's debug record and files it as the log's "turn" event.
void turn_record_note(CareerRunner& runner, const DynValue& state);

}  // namespace velmor::career
