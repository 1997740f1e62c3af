// The career's objectives as the Grand Live engine sees them: the route races of the trainee's
// career side by side, which of them count, and two turn masks (the turns that must race an
// objective, and those on which nothing but a race may be chosen). Rebuilt wherever it is needed.
#pragma once

#include "engines/brain/engine_state.h"

namespace velmor::engines {

// A career has 78 turns; per-turn masks have 80 slots.
inline constexpr i64 kTurnSlots = 80;

struct ObjectiveCalendar {
  // One entry per listed route race, in the career's order.
  Ints route_race_ids, r_turn, r_sort, r_ctype, r_cid, r_cv1, r_target;
  Flags r_det;
  Ints r_gen, r_kind, r_group, r_need;
  Flags target_one;      // retained, and its target type is 1
  Flags race_objective;  // retained, and it names a race to run
  // By turn slot 0..79.
  Flags objective_race_turn;
  Flags race_only_turn;
  i64 first_objective_turn = kTurnSlots;  // 80 when there is none
};

ObjectiveCalendar objective_calendar_build(const Ints& route_race_ids, const PolicyTables& tables);

}  // namespace velmor::engines
