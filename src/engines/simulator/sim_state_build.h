// A simulated career's first state, built from the snapshot of a live turn: the training levels,
// the route's target races and fan goals, the pal cards' outings, the running style, the skills
// from the skill book and, under the race rules, the drawn races, targets and race continues.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engines/simulator/sim_state.h"
#include "engines/simulator/sim_tables.h"

namespace velmor::engines {

// What the engine knows of the career beyond the reply.
struct SimBuildContext {
  std::optional<i64> running_style;  // a preset style 1 to 4
  std::optional<i64> race_continues;
  std::vector<i64> disabled_skills;
  std::shared_ptr<const SimCardTable> support_tables;
  std::shared_ptr<const SimDeckTable> deck_tables;
  std::vector<i64> bond_thresholds;  // by deck position: the bond that opens a card's chain
  std::array<u8, 3> retry_allowed{};
};

SimState sim_state_build(const SimWorld& world, const SimBuildContext& context,
                         SimSnapshot snapshot);
// The outings in a pal card's story chain.
i64 pal_chain_length(i64 card_id);
// The route a character runs when the reply names no route races.
std::vector<RouteTarget> chara_route_targets(const RaceTables& tables, i64 chara_id);

}  // namespace velmor::engines
