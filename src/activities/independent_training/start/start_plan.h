// An idle-career start is never one request. Before the first goes out, the session setup becomes
// a start plan: the payloads that may be sent (the parents in their order and swapped), the TP
// costs in the order they are offered, two lists of Agenda shapes (copies of the start info, each
// with another race_array), the smallest shape for the slow search, the succession-point hint and
// the borrowed card. The attempt stages walk this plan.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "activities/independent_training/start/race_entries.h"
#include "core/value/dyn_value.h"

namespace velmor::activities {

struct ItStartPlan {
  DynArray race_array;  // the start info's Agenda
  DynArray objective_races;
  std::vector<DynValue> shapes_first;  // Agenda shapes of the first pass of the cost search
  std::vector<DynValue> shapes_other;  // and of every later pass
  std::optional<DynValue> smallest_shape;
  std::vector<i64> tp_costs;               // never empty
  std::vector<DynValue> payload_variants;  // one or two
  DynValue payload;
  DynValue start_info;
  std::optional<DynValue> debut_race;
  i64 known_tp_cost = 0;    // the cost in force, else the setup's
  i64 regular_tp_cost = 0;  // the published cost, doubled with a boost
  i64 succession_point_hint = 0;
  i64 friend_support_card_id = 0;
  bool boost = false;
};

// The read-only questions that the plan puts to the game interface.
struct StartPlanQuestions {
  std::function<std::optional<i64>()> published_tp_cost;
  std::function<std::optional<i64>()> effective_tp_cost;
  std::function<std::vector<i64>(i64 base, bool boost)> tp_cost_candidates;
  // Whether this parent order was accepted on this account before.
  std::function<bool(i64 first, i64 second)> parent_order_known;
};

// What the runner knows of the trainee and the account when the plan is made.
struct StartPlanFacts {
  DynValue start_info;  // built for this start
  std::optional<DynValue> debut_race;
  DynArray objective_races;
  RaceKeys refused_last_time;  // refused for this trainee in an earlier session
  RaceKeys own_version_races;  // the trainee's own-version races
  std::optional<i64> current_tp;
};

// Never fails: missing pieces give empty lists and zeros.
ItStartPlan it_start_plan_build(const StartPlanFacts& facts, const StartPlanQuestions& questions,
                                const DynValue& selection, const DynValue& payload);

// A copy of the payload without its TP boost, for a start retried without it.
DynValue it_start_payload(const DynValue& payload);

// Whether the payload borrows a parent: an integer rental trained_chara_id other than 0.
bool payload_borrows_parent(const DynValue& payload);

}  // namespace velmor::activities
