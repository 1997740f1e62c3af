// The parents of one Pool loop career: pairs of own veterans, the pool's own first from the loop's
// third career, scored by the loop's goal and offered best first to the start rules. The step
// between careers stores the pending step it answers; the planner view shows the pick.
#pragma once

#include <optional>

#include "roster/loop_planner/pool_pair_candidates.h"
#include "roster/looping/loop_cast.h"
#include "roster/looping/succession_settings.h"
#include "roster/succession/pick_records.h"

namespace velmor::roster {

struct PoolStepInput {
  const LoopCastSettings& cast;
  const LoopCastState& state;
  const RelationTables& relations;
  const std::vector<LineageRecord>& veterans;  // own, with their sparks
  i64 card_id = 0;                             // the trainee's
  const AceSettings* ace = nullptr;            // when the fixed veteran is honoured
};

struct PoolStepResult {
  SuccessionPick pick;  // its mode and `used` are always the Pool loop
  std::optional<CastPending> pending;
  std::optional<PoolPairCandidate> candidate;
};

struct PairGroup {
  std::vector<PoolPairCandidate> candidates;
  bool fallback = false;  // all own veterans, after the pool's own failed
};

// Never fails; changes none of its inputs.
PoolStepResult pool_loop_step(const PoolStepInput& input, const PairTest& start_rules_test);

std::vector<PairGroup> pool_step_groups(const PoolStepInput& input, const LineageRecord* fixed);
PoolStepResult pool_step_offer(const PoolStepInput& input, u64 slot,
                               const std::vector<PairGroup>& groups,
                               const PairTest& start_rules_test);

}  // namespace velmor::roster
