/*
 * Filters the snapshot's active effects by its current turn; a group listed twice in force is
 * returned twice.
 */
#include "engines/simulator/sim_snapshot.h"

namespace velmor::engines {

std::vector<i64> active_effect_groups_at_turn(const SimSnapshot& snapshot) {
  std::vector<i64> groups;
  for (const VenusActiveEffect& effect : snapshot.venus_active_effects) {
    if (effect.begin_turn <= snapshot.turn && snapshot.turn <= effect.end_turn) {
      groups.push_back(effect.effect_group_id);
    }
  }
  return groups;
}

}  // namespace velmor::engines
