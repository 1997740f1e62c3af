// The skill-sparks ladder: the loop climbs the user's target skills one rung at a time. A member
// reaches rung i when one of her veterans carries the skills of rungs 0 to i at once; while some
// member lacks the current rung, those who need it take turns, and the one who just missed it
// retries first until her retries are used up.
#pragma once

#include <optional>
#include <vector>

#include "roster/loop_planner/voz_names.h"
#include "roster/looping/loop_cast.h"
#include "roster/succession/lineage.h"

namespace velmor::roster {

struct LadderCarrier {
  bool carries = false;
  i64 veteran = 0;  // her newest veteran that carries the rung
};

// The member who trained last and missed the current rung.
struct LadderRetry {
  std::vector<std::string> missing_keys;
  u64 member_slot = 0;
  u64 misses = 0;  // in a row
  i64 veteran = 0;
  bool veteran_found = false;
  bool capped = false;  // her retries are used up
};

struct LadderState {
  bool has_current = false;  // false when complete or without rungs
  u64 current_rung = 0;
  std::vector<u64> carriers_per_rung;
  std::vector<LadderCarrier> carriers;  // per member slot, on the current rung
  std::optional<LadderRetry> retry;
};

struct PlannedCareer {
  u64 member = 0;
  std::optional<u64> first_parent;
  std::optional<u64> second_parent;
};

LadderState ladder_state(const LoopCastSettings& settings, const std::vector<CastStep>& records,
                         const std::vector<LineageRecord>& veterans);
// The careers after the next one on the current rung; `start` is the next career's member.
std::vector<PlannedCareer> ladder_turn_plan(u64 members, const LadderState& state, u64 start);
// Stable, by the id of each slot's carrier veteran (0 for a slot that does not carry).
void ladder_order_sort(std::vector<u64>& slots, const LadderState& state);
// The "ladder" object of the planner view.
DynValue ladder_view(const LoopCastSettings& settings, const std::vector<CastStep>& records,
                     const std::vector<LineageRecord>& veterans, const VozNames& names);

// Whether the ladder decides the loop's turns: on, for the skills goal, with targets, and not all
// skills together.
bool ladder_active(const LoopCastSettings& settings);

}  // namespace velmor::roster
