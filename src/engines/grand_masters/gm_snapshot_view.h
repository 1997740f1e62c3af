// A Grand Masters turn seen through the same record whether it was played or simulated: the view
// of a simulator snapshot, for turns that have no reply. Its availability comes from the
// snapshot's command flags; the reply's own rules (the group outing, the scenario's extra gains
// folded into the gains) do not apply.
#pragma once

#include "engines/grand_masters/gm_turn_view.h"
#include "engines/simulator/sim_snapshot.h"

namespace velmor::engines {

GmTurnView gm_turn_view_from_snapshot(const SimSnapshot& snapshot);

}  // namespace velmor::engines
