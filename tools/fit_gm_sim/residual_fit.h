// The residual document of the practice careers: what each watched turn changed less what the
// simulator's own rules give for the same turn, by the class of the step and its turn, and how
// motivation moved on turns of each class.
#pragma once

#include <optional>
#include <vector>

#include "core/value/dyn_value.h"
#include "engines/simulator/sim_tables.h"
#include "fit_gm_sim/career_watch.h"

namespace velmor::fit {

// A watched turn as the replies showed it before and after, and as the simulator played it from
// the first with the action, the race result and the training's success as observed.
struct ReplayedTurn {
  engines::SimSnapshot before;
  engines::SimSnapshot after;
  engines::SimState simulated;
};
std::optional<ReplayedTurn> replayed_turn(const engines::SimWorld& world,
                                          const WatchedCareer& career, const WatchedTurn& turn);

// The global document says it was fitted on its own edition and which rules it leaves to the
// simulator; the other edition's says neither, and the simulator then plays none of them.
enum class ResidualEdition : u8 { global, other };

// `world` plays the rules the document will list as modelled; its own residuals are not read.
// `provenance` is merged into the document.
DynValue residual_document(const engines::SimWorld& world,
                           const std::vector<WatchedCareer>& careers, const DynObject& provenance,
                           int threads, ResidualEdition edition = ResidualEdition::global);

}  // namespace velmor::fit
