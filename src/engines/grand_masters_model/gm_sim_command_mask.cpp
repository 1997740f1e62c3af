/*
 * Asks the simulator for its legal Command actions and turns the bytes into booleans, with a
 * nonzero byte as legal.
 */
#include "engines/grand_masters_model/gm_sim_command_mask.h"

#include "engines/simulator/gm_action_layout.h"

namespace velmor::engines {

GmActionMask gm_sim_command_mask(const SimWorld& world, const SimState& state) {
  const ActionMask bytes = gm_env_legal_mask(state, world, GmPhase::Command);
  GmActionMask mask{};
  for (std::size_t a = 0; a < mask.size(); ++a) mask[a] = bytes[a] != 0;
  return mask;
}

}  // namespace velmor::engines
