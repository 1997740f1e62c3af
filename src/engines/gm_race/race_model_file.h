// The race outcome model as a JSON document: the fitted weights, field rows, race families and
// class models that the fitting program writes. Its reader checks the shape of every section and
// says, in the document's own terms, what is missing or malformed.
#pragma once

#include <string_view>

#include "engines/common/outcome.h"
#include "engines/gm_race/race_model.h"

namespace velmor::engines {

Outcome<GmRaceModel> gm_race_model_load(std::string_view text);

}  // namespace velmor::engines
