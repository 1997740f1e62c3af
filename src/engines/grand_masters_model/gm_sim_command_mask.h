// The Command screen of a simulated turn in GM-24's action layout: which trainings, rest, outing,
// infirmary, race slots and pal outings the simulator would play there. The rules test their
// choices against it, so that a rule never asks the simulator for a command it would not play.
#pragma once

#include "engines/grand_masters_model/gm_rule_pick.h"
#include "engines/simulator/sim_tables.h"

namespace velmor::engines {

GmActionMask gm_sim_command_mask(const SimWorld& world, const SimState& state);

}  // namespace velmor::engines
