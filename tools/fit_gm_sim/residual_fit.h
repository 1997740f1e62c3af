// The residual document of the practice careers: what each watched turn changed less what the
// simulator's own rules give for the same turn, by the class of the step and its turn, and how
// motivation moved on turns of each class.
#pragma once

#include <vector>

#include "core/value/dyn_value.h"
#include "engines/simulator/sim_tables.h"
#include "fit_gm_sim/career_watch.h"

namespace velmor::fit {

// `world` plays the rules the document will list as modelled; its own residuals are not read.
// `provenance` is merged into the document.
DynValue residual_document(const engines::SimWorld& world,
                           const std::vector<WatchedCareer>& careers, const DynObject& provenance,
                           int threads);

}  // namespace velmor::fit
