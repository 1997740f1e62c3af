// The typical succession lineages of practice careers: each distinct lineage the careers started
// from, in the order first seen, as the factor ids of its members (at most six).
#pragma once

#include <vector>

#include "core/value/dyn_value.h"
#include "fit_gm_sim/career_watch.h"

namespace velmor::fit {

// lineages_global.json; `provenance` is merged into it.
DynValue lineages_document(const std::vector<WatchedCareer>& careers, const DynObject& provenance);

}  // namespace velmor::fit
