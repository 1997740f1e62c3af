// The catalogue of the models page: the trainee cards with their names, outfits and aptitudes,
// one entry per spark group, and the support cards released by now, read from master.mdb.
#pragma once

#include "core/value/dyn_value.h"
#include "engines/common/outcome.h"
#include "engines/scenario/scenario_engine.h"

namespace velmor::engines {

// {"trainees", "sparks", "cards"}, or "<path>: <error>" or "<statement>: <error>".
Outcome<DynValue> catalog_read(const EngineSources& sources);

}  // namespace velmor::engines
