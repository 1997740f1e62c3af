/*
 * Turns a route's race ids into columns, per-entry flags and per-turn masks. The table rows are
 * copied first, because the choice among alternatives compares the copied columns. Flags are then
 * set for the entries that survive, and the masks are filled from those flags, so the order of the
 * passes matters. An id outside a table reads 0 there and keeps its place, which leaves all
 * columns parallel to the ids.
 */
#include "engines/brain/objective_calendar.h"

#include <algorithm>

namespace velmor::engines {
namespace {

// The route races that share a sort id and are marked "determined" are alternatives of one
// objective; exactly one of them counts.
bool retained_among_alternatives(const ObjectiveCalendar& c, const std::vector<bool>& candidate,
                                 size_t i) {
  // Expects i to be a candidate marked determined. Entries with r_gen 0 beat the others, then the
  // smallest id wins: of 12 (r_gen 1), 15 and 18 (both r_gen 0), only 15 stays. Candidates have
  // distinct ids, so there is no tie.
  const i64 id = c.route_race_ids[i];
  bool group_has_plain_pick = false;
  for (size_t j = 0; j < candidate.size(); ++j) {
    if (candidate[j] && c.r_det[j] == 1 && c.r_sort[j] == c.r_sort[i] && c.r_gen[j] == 0) {
      group_has_plain_pick = true;
    }
  }
  if (group_has_plain_pick && c.r_gen[i] != 0) return false;
  for (size_t j = 0; j < candidate.size(); ++j) {
    if (!candidate[j] || c.r_det[j] != 1 || c.r_sort[j] != c.r_sort[i]) continue;
    if (group_has_plain_pick && c.r_gen[j] != 0) continue;
    if (c.route_race_ids[j] < id) return false;
  }
  return true;
}

// A turn outside the mask is dropped, which guards the index against odd table values.
void mark_slot(Flags& mask, i64 turn) {
  if (turn >= 0 && turn < kTurnSlots) mask[static_cast<size_t>(turn)] = 1;
}

}  // namespace

ObjectiveCalendar objective_calendar_build(const Ints& route_race_ids, const PolicyTables& tables) {
  const ActTables& act = tables.act;
  ObjectiveCalendar c;
  c.route_race_ids = route_race_ids;
  const size_t n = route_race_ids.size();
  for (const i64 v : route_race_ids) {
    c.r_turn.push_back(bounded(act.r_turn, v));
    c.r_sort.push_back(bounded(act.r_sort, v));
    c.r_ctype.push_back(bounded(act.r_ctype, v));
    c.r_cid.push_back(bounded(act.r_cid, v));
    c.r_cv1.push_back(bounded(act.r_cv1, v));
    c.r_target.push_back(bounded(act.r_target, v));
    c.r_det.push_back(bounded(act.r_det, v));
    c.r_gen.push_back(bounded(act.r_gen, v));
    c.r_kind.push_back(bounded(act.r_kind, v));
    c.r_group.push_back(bounded(act.r_group, v));
    c.r_need.push_back(bounded(act.r_need, v));
  }

  // Only the first occurrence of a usable id can count.
  std::vector<bool> candidate(n, false);
  for (size_t i = 0; i < n; ++i) {
    const i64 v = route_race_ids[i];
    const bool first =
        std::find(route_race_ids.begin(), route_race_ids.begin() + static_cast<long>(i), v) ==
        route_race_ids.begin() + static_cast<long>(i);
    candidate[i] = v > 0 && bounded(act.r_ok, v) == 1 && first;
  }
  c.target_one.assign(n, 0);
  c.race_objective.assign(n, 0);
  for (size_t i = 0; i < n; ++i) {
    if (!candidate[i]) continue;
    const bool retained = c.r_det[i] != 1 || retained_among_alternatives(c, candidate, i);
    if (!retained) continue;
    // The two flags differ: target_one needs r_target 1 whatever the kind, while race_objective
    // also accepts r_target 3 but demands a race with a program and a positive r_kind.
    c.target_one[i] = c.r_target[i] == 1 ? 1 : 0;
    const bool race_kind = c.r_ctype[i] == 1 || c.r_ctype[i] == 9;
    const bool target_kind = c.r_target[i] == 1 || c.r_target[i] == 3;
    c.race_objective[i] = race_kind && target_kind && c.r_cid[i] != 0 && c.r_kind[i] > 0 ? 1 : 0;
  }

  c.objective_race_turn.assign(kTurnSlots, 0);
  c.race_only_turn.assign(kTurnSlots, 0);
  for (size_t i = 0; i < n; ++i) {
    if (c.race_objective[i]) mark_slot(c.objective_race_turn, c.r_turn[i]);
  }
  for (size_t i = 0; i < n; ++i) {
    if (c.target_one[i] && c.r_ctype[i] == 1) mark_slot(c.race_only_turn, c.r_turn[i]);
  }
  // The finals run on these turns whatever the route.
  for (const i64 final_turn : {74, 76, 78}) mark_slot(c.race_only_turn, final_turn);
  // Objective turns are merged into the wider mask here. Scanning upwards, with kTurnSlots meaning
  // none found yet, keeps the earliest one; the fixed final turns alone do not set it.
  for (i64 s = 0; s < kTurnSlots; ++s) {
    if (c.objective_race_turn[static_cast<size_t>(s)]) {
      c.race_only_turn[static_cast<size_t>(s)] = 1;
      if (c.first_objective_turn == kTurnSlots) c.first_objective_turn = s;
    }
  }
  return c;
}

}  // namespace velmor::engines
